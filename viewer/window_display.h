// The viewer's framed window: a centred double-line frame in one of
// seven colour schemes, with the day's title in its top border and the
// entry inside, shown until a key is pressed.
#pragma once

#include <cstdint>

// The colours of one scheme, as text colour numbers.
struct Colorset {
    int16_t frame_color;
    int16_t background_color;
    int16_t title_color;
    int16_t text_color;
};

constexpr int colorset_count = 7;
extern const Colorset colorset_table[colorset_count];

// The scheme the window is drawn in, 0 to 6 (/C1 to /C7).
extern int16_t colorset_index;

// The size of the frame around an entry: span + 1 columns by
// depth + 1 rows.
struct FrameSize {
    int16_t span;
    int16_t depth;
};

// Measures the frame an entry needs under a title: the longest display
// line (the last one with its line end and the terminating NUL) or the
// title, whichever is wider, plus two three-blank indents; four rows
// plus one for each |.
FrameSize frame_measure(const char* title, const char* entry);

// Whether a frame of that size leaves at least 2 columns and 4 rows of
// a width x height screen free.
bool frame_fits(FrameSize frame, int width, int height);

// Paints the frame from (left, top) to (right, bottom) with the title in
// its top border, the border in frame_color on background_color and the
// title in the scheme's title colour. Leaves the inside as the active
// window, cleared, with the cursor at its top-left and the title colour
// current.
void draw_frame(const char* title, int16_t left, int16_t right, int16_t top, int16_t bottom,
                int16_t frame_color, int16_t background_color);

// Shows the entry in the window under the day's title, puts the cursor
// at (saved_x, saved_y), waits for a key and takes every key waiting,
// then blanks the frame's rectangle on black and puts the cursor back
// again. An entry too large for the screen is written to standard
// output with a message and ends the program with exit code 1, with
// nothing drawn. When the keys have run out, the program ends with exit
// code 0 once the window is blanked.
void show_entry_window(int16_t saved_x, int16_t saved_y, const char* day_name, const char* entry);
