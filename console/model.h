// The console's own copy of the screen: every cell it has written, the
// active window, the current attribute and the cursor. The byte rules
// of console output act on this copy; the terminal is brought in line
// with it afterwards (render.h). Nothing here does any I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_config.h"

// What a cell shows.
enum ConsoleCellKind : unsigned char {
    cell_byte,         // ch, a code page 437 byte
    cell_char,         // a character of the model's text, one column wide
    cell_wide,         // a character two columns wide, whose right half is
                       // the cell after it
    cell_wide_right,   // the right half of the wide character before it
    cell_squeezed,     // a wide character in a window one column wide,
                       // shown as U+FFFD
};

// A cell of the screen. A character of UTF-8 text (cell_char,
// cell_wide, cell_squeezed) is kept as where it lies in the model's
// text: its bytes and those of the zero-width characters that join it.
struct ConsoleCell {
    unsigned char ch;
    unsigned char attr;   // foreground bits 0-3, background 4-6, blink 7
    unsigned char kind;   // a ConsoleCellKind
    uint16_t offset;      // a character's first byte in the text
    uint16_t length;      // its bytes and those that join it
};

// Coordinates are 1-based screen columns (x) and rows (y).
struct ConsoleModel {
    int width;
    int height;
    int left, top, right, bottom;   // the active window, inclusive
    int x, y;                       // the cursor
    unsigned char attr;             // the current attribute
    int bells;                      // bells rung and not yet sounded
    int dirty_top, dirty_bottom;    // rows with changed cells; top 0: none
    bool cursor_moved;              // the cursor moved since the last render
    const char* text;               // what the character cells lie in; null: none yet
    ConsoleCell cells[console_max_dimension][console_max_dimension];   // [y-1][x-1]
    bool dirty[console_max_dimension][console_max_dimension];
};

// A screen of width x height blank cells (1 to 255 each), the window
// the whole screen, the cursor at (x, y) or the nearest cell to it.
// Cells beyond the screen's width and height are left as they are:
// nothing looks at them.
void model_init(ConsoleModel* m, int width, int height, int x, int y);

// Sets the window and puts the cursor on its top-left cell. Refused,
// with nothing changed, unless 1 <= left <= right <= width and
// 1 <= top <= bottom <= height.
bool model_set_window(ConsoleModel* m, int left, int top, int right, int bottom);

// Blanks the window in the current attribute; the cursor goes to its
// top-left cell. A wide character that the window's edge cuts is
// blanked whole.
void model_clear_window(ConsoleModel* m);

// attribute = (attribute AND 0x70) OR (color AND 0x8F)
void model_set_text_color(ConsoleModel* m, int color);
// attribute = (attribute AND 0x8F) OR ((color AND 7) * 16)
void model_set_text_background(ConsoleModel* m, int color);

// Moves the cursor to window column x, row y (1-based); a target
// outside the window is ignored.
void model_goto_xy(ConsoleModel* m, int x, int y);

// The cursor's column and row relative to the window, 1-based.
int model_where_x(const ConsoleModel* m);
int model_where_y(const ConsoleModel* m);

// Writes bytes at the cursor with no line-end translation: BEL rings,
// BS moves left (not past the window's left column), LF moves down,
// CR moves to the left column, every other byte (0 included) is stored
// with the current attribute and moves the cursor right. After each
// byte a cursor right of the window goes to the left column one row
// down, and a cursor below the window scrolls the window up one row.
// Nothing outside the window changes, but for the other half of a wide
// character that the window's edge cuts.
void model_write(ConsoleModel* m, const unsigned char* bytes, size_t count);

// Writes the characters of one display line of UTF-8 text: bytes start
// to start + length of text (as far as console_text_limit). Its ASCII
// bytes act as model_write's do, each a code page 437 byte. Every other
// character goes into the cell under the cursor, with the zero-width
// characters that join it (as the columns of a display line count them,
// platform/utf8.h), and moves the cursor as many columns as it counts:
// a wide one takes two cells, and is moved whole to the next row where
// it would cross the window's right column; a zero-width one with
// nothing before it that draws a cell takes a blank cell of its own;
// U+FEFF there takes none. The cells keep where their characters lie in
// text, which must stay as it is while any of them is on the screen.
// Writing text from another buffer blanks the cells of the one before.
// Overwriting either half of a wide character, here or by any other
// operation, blanks its other half, even outside the window.
void model_write_utf8(ConsoleModel* m, const char* text, size_t start, size_t length);

// Copies the model's state and the cells of its screen.
void model_copy(ConsoleModel* to, const ConsoleModel* from);

// Marks every cell clean, as when the terminal shows them all.
void model_mark_clean(ConsoleModel* m);
