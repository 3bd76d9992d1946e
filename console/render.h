// Turns the cells that changed in the console's copy of the screen into
// the bytes that paint them on a terminal: absolute cursor moves, SGR
// colours, each byte's code page 437 glyph and each character of UTF-8
// text (render_unit). A cell after a character always gets a move of
// its own. Nothing here does I/O.
// Without colours every cell is painted in the terminal's own colours,
// with SGR 0 as the only attribute sent.
#pragma once

#include <cstddef>

#include "console/model.h"
#include "platform/utf8.h"

// What the terminal is known to show, between renders.
struct RenderState {
    bool utf8;            // glyphs as UTF-8; otherwise plain ASCII
    bool colors;          // cells in their colours; otherwise all in SGR 0
    int x, y;             // the terminal's cursor; 0 when not known
    int attr;             // the attribute last sent; -1 for SGR 0, -2 not known
    bool cursor_hidden;
};

void render_start(RenderState* state, bool utf8, bool colors);

// Room that render_changes needs at the least to make progress.
constexpr size_t render_min_capacity = 256;

// Appends to out the bytes that show the model's changed cells, its
// bells and its cursor, and marks what it wrote clean. It leaves the
// terminal with SGR 0 and a visible cursor on the model's cursor. When
// capacity runs short it stops with the rest still marked and sets
// *finished to false: write out what it gave and call it again.
size_t render_changes(ConsoleModel* m, RenderState* state, char* out, size_t capacity, bool* finished);

// The bytes that show one cell's byte: its glyph as UTF-8, or under
// ASCII a stand-in: a letter with marks as its plain letter (the first
// character of the glyph's compatibility decomposition where that is
// an ASCII letter, s for sharp s, A and a for the ligatures AE and ae),
// box lines as + - |, anything else outside 0x20 to 0x7E as ?.
// Returns the count, 1 to 3.
int render_glyph(unsigned char byte, bool utf8, char* out);

// The bytes that show one unit of a UTF-8 data file's text (see
// platform/utf8.h): an ASCII byte as render_glyph shows it; a character
// as itself, or U+FFFD where the measure says so, with a blank before a
// zero-width character that has a cell of its own; under ASCII a
// letter with marks as its plain letter, as render_glyph has it (a
// blank after it for a wide one's second column), and any other
// character as one ? for each column it takes. U+FEFF gives nothing.
// Returns the count, 0 to 5.
int render_unit(const Utf8Unit& unit, bool utf8, char* out);
