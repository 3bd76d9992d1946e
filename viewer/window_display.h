// The viewer's framed window: a centred double-line frame in one of
// seven colour schemes, with the day's title in its top border and the
// entry inside, shown until a key is pressed.
#pragma once

#include <cstdint>

#include "viewer/shown.h"

// The colour schemes the window is drawn in: colorset_index 0 to 6
// (/C1 to /C7) picks one.
constexpr int colorset_count = 7;

// The size of the frame around an entry: span + 1 columns by
// depth + 1 rows.
struct FrameSize {
    int16_t span;
    int16_t depth;
};

// Measures the frame an entry needs under a title: the longest display
// line (the last one with its line end and the terminating NUL) or the
// title, whichever is wider, plus two three-blank indents; four rows
// plus one for each |. A display line counts its bytes, or in a UTF-8
// data file (utf8) the columns its characters take on a terminal
// (platform/utf8.h); the title counts its bytes.
FrameSize frame_measure(const char* title, const char* entry, bool utf8);

// Whether a frame of that size leaves at least 2 columns and 4 rows of
// a width x height screen free.
bool frame_fits(FrameSize frame, int width, int height);

// Shows the entry in the window under the day's title, in the scheme
// colorset_index picks, puts the cursor at (saved_x, saved_y), waits
// for a key and takes every key waiting, then blanks the frame's
// rectangle on black and puts the cursor back again. Returns
// shown_next, or shown_input_ended when the keys ran out while it
// waited or took them. An entry too large for the screen is written to
// standard output with a message and ends the program with exit code 1,
// with nothing drawn. The entry is of a UTF-8 data file when utf8 is
// set: it is then measured in columns and drawn a character at a time,
// a wide one in two cells; otherwise a byte is a column and a cell.
ShownOutcome show_entry_window(int16_t saved_x, int16_t saved_y, const char* day_name, const char* entry,
                               int16_t colorset_index, bool utf8);
