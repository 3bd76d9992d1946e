// The console's own copy of the screen: every cell it has written, the
// active window, the current attribute and the cursor. The byte rules
// of console output act on this copy; the terminal is brought in line
// with it afterwards (render.h). Nothing here does any I/O.
#pragma once

#include <cstddef>

#include "console/console_config.h"

struct ConsoleCell {
    unsigned char ch;
    unsigned char attr;   // foreground bits 0-3, background 4-6, blink 7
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
// top-left cell.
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
// Nothing outside the window changes.
void model_write(ConsoleModel* m, const unsigned char* bytes, size_t count);

// Marks every cell clean, as when the terminal shows them all.
void model_mark_clean(ConsoleModel* m);
