// A real terminal emulator (libvterm) in the test process: bytes go in,
// and the screen's cells, glyphs and colours can be read back.
#pragma once

#include <string>

struct VTerm;
struct VTermScreen;

struct Emulator {
    Emulator(int columns, int rows);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes);

    // What the emulator answers the program (its cursor reports); taken
    // out by the call.
    std::string take_replies();

    // Cells are 1-based: column x, row y.
    unsigned glyph(int x, int y) const;   // the cell's Unicode character, ' ' when empty
    // The cell's characters as UTF-8, the marks that join the first
    // among them: " " when empty, "" for the right half of a wide one.
    std::string cell_text(int x, int y) const;
    int width(int x, int y) const;        // 2 for a wide character's cell
    int foreground(int x, int y) const;   // the palette index, -1 for the default
    int background(int x, int y) const;
    bool blinking(int x, int y) const;
    std::string row_text(int y) const;    // the row as UTF-8, without trailing blanks;
                                          // a wide character once
    std::string screen_text() const;      // every row, one line each
    int cursor_x() const;
    int cursor_y() const;
    bool cursor_visible() const { return visible; }

    int columns;
    int rows;
    VTerm* vt;
    VTermScreen* screen;
    std::string replies;
    bool visible = true;
    int bells = 0;
    bool alternate_screen = false;
    int titles_set = 0;   // window titles and icon names the program set
};

// The columns of row y that are not in the terminal's own colours, as
// "x " each; empty when every cell is.
std::string colored_columns(const Emulator& e, int y);
