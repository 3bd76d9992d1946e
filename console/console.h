// The text console: the terminal's screen as a grid of coloured cells
// with an active window and a cursor, and the keyboard as PC key codes.
//
// The screen is the controlling terminal (/dev/tty); keys come from
// standard input. Without a terminal the screen is 80 x 25, the cursor
// starts at column 1, row 1, and drawing changes only the console's own
// copy of the screen. The terminal is set up on first use and put back
// as it was at every way out: the end of the program, exit, and the
// signals that end or stop it.
//
// Coordinates are 1-based. Colours are the sixteen text colours; an
// attribute holds the foreground in bits 0-3, the background in 4-6 and
// blink in bit 7.
#pragma once

#include "console/screen_size.h"

// The screen size, read from the terminal once, when first asked. This
// alone changes nothing on the terminal.
ScreenSize screen_size();

// Sets the active window, in screen coordinates, and puts the cursor on
// its top-left cell. Refused (false), with nothing changed, unless
// 1 <= left <= right <= width and 1 <= top <= bottom <= height.
bool set_window(int left, int top, int right, int bottom);

// Blanks every cell of the window in the current attribute, then puts
// the cursor on its top-left cell.
void clear_window();

// attribute = (attribute AND 0x70) OR (color AND 0x8F)
void set_text_color(int color);

// attribute = (attribute AND 0x8F) OR ((color AND 7) * 16), so a
// background of 8 to 15 shows as that number less 8.
void set_text_background(int color);

// Moves the cursor to column x, row y of the window. A target outside
// the window is ignored.
void goto_xy(int x, int y);

// The cursor's column and row, counted from the window's left column
// and top row. At start-up they come from the terminal's own report of
// its cursor.
int where_x();
int where_y();

// Writes one byte at the cursor, with no line-end translation: BEL
// rings the bell, BS moves one column left (never past the window's left
// column), LF moves one row down, CR moves to the window's left column,
// and every other byte, 0 included, goes into the cell under the cursor
// in the current attribute and moves the cursor right. Past the
// window's right column the cursor goes to the next row; below its
// bottom row the window scrolls up one row. Nothing outside the window
// changes.
void console_write_char(int byte);

// Writes the bytes of text up to its NUL, each as console_write_char
// does.
void console_write_text(const char* text);

// Sends what has been drawn since the last send to the terminal, in one
// piece. Waiting for a key and the end of the program send it too.
void console_flush();

// Whether drawing reaches a terminal: there is one, and the program is
// in its foreground. Without one, drawing changes only the console's
// own copy of the screen.
bool console_has_terminal();

// Whether a window can be drawn: standard output is a terminal, TERM
// names one that can place its cursor (set, and not "dumb"), and drawing
// reaches it (console_has_terminal). A pipe, a file or a dumb terminal
// gets plain text instead.
bool console_can_draw_window();

// What read_key gives once standard input has ended.
constexpr int key_end_of_input = -1;

// Nonzero while a key code is waiting, and once standard input has
// ended (so that a wait for a key ends). Never waits.
int key_pressed();

// Sends what is drawn, then waits until key_pressed would report
// nonzero, without taking anything.
void wait_for_key();

// The next key code, 0 to 255, waiting for one if need be; an extended
// key gives 0, then its PC scan code on the next call. A lone ESC is 27.
// At the end of standard input: key_end_of_input.
int read_key();
