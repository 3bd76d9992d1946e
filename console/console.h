// The text console: the terminal's screen as a grid of coloured cells
// with an active window and a cursor, and the keyboard as PC key codes.
//
// The screen is the controlling terminal (/dev/tty); keys come from
// standard input. Without a terminal the screen is 80 x 25, the cursor
// starts at column 1, row 1, and drawing changes only the console's own
// copy of the screen.
//
// The terminal is touched only when a run needs it: it is asked for its
// cursor when where_x or where_y is first called, and standard input is
// put in key mode (no echo, no line editing, signals kept) when a key is
// first waited for. What the console changed is put back at every way
// out: the end of the program, exit, and every signal that ends or stops
// it. A signal that ends it first leaves the screen as the program
// would have (see console_begin_exit_screen), or ends the line of a
// prompt waiting for its key; the program then ends with 128 plus the
// signal's number (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) or by the
// signal itself (every other one whose default action ends a program,
// the real-time ones included), so that its parent sees what ended it.
// The terminal is put back only from the foreground, or where the
// console changed it since it last gave it back: otherwise it now
// belongs to another job.
// Stopped (SIGTSTP), the console gives the terminal back; continued in
// the foreground, it takes it again at the next wait for a key and
// paints what it had drawn once more.
//
// Coordinates are 1-based. Colours are the sixteen text colours; an
// attribute holds the foreground in bits 0-3, the background in 4-6 and
// blink in bit 7.
#pragma once

#include <cstddef>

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
// the window is ignored, but for one beyond the screen's 255 columns or
// rows on a terminal that has them, while the window is the whole
// screen.
void goto_xy(int x, int y);

// The cursor's column and row, counted from the window's left column
// and top row. Until the console draws or moves the cursor they come
// from the terminal's own report of its cursor, asked for at the first
// call (column 1, row 1 when it does not answer in time); call them
// before drawing. An answer that comes later is dropped from the keys;
// one still due when the program ends normally is waited for a little
// and dropped then, so that it does not reach the next program. On a
// terminal larger than the screen's 255 x 255 the cursor may stand
// beyond it, and goto_xy on the whole screen can put it back there.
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

// Writes one display line of UTF-8 text at the cursor: bytes start to
// start + length of text, from the display line's start. Its ASCII
// bytes act as console_write_char's do. Every other character takes
// the cells of the columns it counts (platform/utf8.h), with the
// zero-width characters that join it: a wide one two cells (moved whole
// to the next row where it would cross the window's right column), a
// zero-width one with nothing before it that draws a cell a blank cell
// of its own. On a terminal in a UTF-8 locale each shows as itself or
// as U+FFFD, elsewhere as its plain letter or one ? a column (as
// render_unit has it); the cell after it is placed afresh, so that a terminal that measures a character otherwise moves
// nothing after it. The console keeps where each character lies in
// text, not a copy: text must stay as it is until its cells are
// blanked or written over. Overwriting either half of a wide character
// blanks the other.
void console_write_utf8(const char* text, size_t start, size_t length);

// Sends what has been drawn since the last send to the terminal, in one
// piece. Waiting for a key and the end of the program send it too.
void console_flush();

// Whether a window can be drawn: standard output is a terminal, TERM
// names one that can place its cursor (set, and not "dumb"), and drawing
// reaches a terminal (there is one, and the program is in its
// foreground). A pipe, a file or a dumb terminal gets plain text
// instead; without a terminal, drawing changes only the console's own
// copy of the screen. This alone changes nothing on the terminal.
bool console_can_draw_window();

// Drawing between these two calls is not shown: it is what a signal
// that ends the program shows first, sent as one piece prepared now
// (the window that is up blanked, say, and the cursor put back), over
// whatever part of the drawing before it has reached the terminal. The
// console's copy of the screen is as before once it ends, and nothing
// has been sent. Drawing afterwards drops the prepared piece as it is
// sent to the terminal.
void console_begin_exit_screen();
void console_end_exit_screen();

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

// The next key as read_key gives it, for a prompt that the program has
// just written to standard output, on the line where the cursor waits.
// A stop gives the terminal back, and the shell writes its own lines
// meanwhile: continued in the foreground, with standard output a
// terminal, the console writes the prompt again at the start of the
// cursor's line, as it paints a window that is up once more.
int read_key_after_prompt(const char* prompt);
