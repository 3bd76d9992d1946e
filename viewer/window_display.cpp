#include "viewer/window_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/entry_text.h"
#include "platform/utf8.h"
#include "viewer/exit_codes.h"

namespace {

// The colours of one scheme, as text colour numbers.
struct Colorset {
    int16_t frame_color;
    int16_t background_color;
    int16_t title_color;
    int16_t text_color;
};

const Colorset colorset_table[colorset_count] = {
    {14, 3, 14, 14},   // yellow on cyan
    {3, 0, 15, 14},    // cyan frame on black, white title, yellow text
    {15, 3, 14, 0},    // white frame on cyan, yellow title, black text
    {3, 6, 11, 11},    // cyan frame on brown, light cyan title and text
    {3, 4, 11, 15},    // cyan frame on red, light cyan title, white text
    {4, 7, 4, 6},      // red frame on light grey, red title, brown text
    {0, 15, 0, 0},     // black on light grey (15 shows as 7)
};

// Code page 437's double-line box characters.
constexpr int box_top_left = 0xC9;
constexpr int box_horizontal = 0xCD;
constexpr int box_top_right = 0xBB;
constexpr int box_vertical = 0xBA;
constexpr int box_bottom_left = 0xC8;
constexpr int box_bottom_right = 0xBC;

constexpr int title_size = 30;

// One border row: a first character, the middle one width times, a last
// character that wraps the cursor to the next row.
void write_border_row(int first, int middle, int last, int width)
{
    console_write_char(first);
    for (int i = 0; i < width; i++)
        console_write_char(middle);
    console_write_char(last);
}

void new_display_line()
{
    console_write_text("\r\n   ");
}

// The display lines of a code page 437 entry, a byte at a time, up to
// and including its NUL.
void write_lines(const char* entry)
{
    new_display_line();
    for (const char* p = entry;; p++) {
        if (*p == '|')
            new_display_line();
        else
            console_write_char(*p);
        if (*p == '\0')
            break;
    }
}

// The display lines of a UTF-8 entry, a line at a time, so that its
// characters go into the cells whole; the last one with the NUL, which
// is stored as in a code page 437 entry.
void write_utf8_lines(const char* entry)
{
    size_t start = 0;
    for (size_t i = 0;; i++) {
        if (entry[i] != '|' && entry[i] != '\0')
            continue;
        new_display_line();
        bool last = entry[i] == '\0';
        console_write_utf8(entry, start, i - start + (last ? 1 : 0));
        if (last)
            break;
        start = i + 1;
    }
}

// Waits for a key and takes it and every key behind it, both codes of an
// extended key among them. Returns false when the keys have run out.
bool take_keys()
{
    wait_for_key();
    while (key_pressed()) {
        if (read_key() == key_end_of_input)
            return false;
    }
    return true;
}

// Paints the frame from (left, top) to (right, bottom) with the title in
// its top border, the border in frame_color on background_color and the
// title in title_color. Leaves the inside as the active window, cleared,
// with the cursor at its top-left and the title colour current.
void draw_frame(const char* title, int16_t left, int16_t right, int16_t top, int16_t bottom,
                int16_t frame_color, int16_t background_color, int16_t title_color)
{
    set_text_color(frame_color);
    set_text_background(background_color);
    set_window(left, top, right, bottom);
    clear_window();
    // One row taller than the frame, so that the wrap after the last
    // corner does not scroll it.
    set_window(left, top, right, bottom + 1);
    int inner = right - left - 1;
    write_border_row(box_top_left, box_horizontal, box_top_right, inner);
    for (int row = 0; row < bottom - top - 1; row++)
        write_border_row(box_vertical, ' ', box_vertical, inner);
    write_border_row(box_bottom_left, box_horizontal, box_bottom_right, inner);

    goto_xy(4, 1);
    set_text_color(title_color);
    console_write_text(title);

    set_window(left + 1, top + 1, right - 1, bottom - 1);
    clear_window();
}

// Blanks the frame's rectangle on black, in the text colour, and puts
// the cursor back at (saved_x, saved_y).
void erase_frame(int16_t left, int16_t right, int16_t top, int16_t bottom, ScreenSize screen, int16_t saved_x,
                 int16_t saved_y)
{
    set_window(left, top, right, bottom);
    set_text_background(0);
    clear_window();
    set_window(1, 1, screen.width, screen.height);
    goto_xy(saved_x, saved_y);
}

// The columns one display line takes: its bytes, or in a UTF-8 data
// file the columns that the characters among them count.
int display_line_columns(const char* line, size_t length, bool utf8)
{
    return utf8 ? static_cast<int>(utf8_line_columns(line, length)) : static_cast<int>(length);
}

} // namespace

FrameSize frame_measure(const char* title, const char* entry, bool utf8)
{
    int span = static_cast<int>(std::strlen(title)) + 2;
    int depth = 4;
    const char* line = entry;
    for (const char* p = entry;; p++) {
        if (*p != '|' && *p != '\0')
            continue;
        // The last display line counts the terminating NUL too.
        int run = display_line_columns(line, static_cast<size_t>(p - line), utf8) + (*p == '\0' ? 1 : 0);
        if (run > span)
            span = run;
        if (*p == '\0')
            break;
        depth++;
        line = p + 1;
    }
    return FrameSize{static_cast<int16_t>(span + 6), static_cast<int16_t>(depth)};
}

bool frame_fits(FrameSize frame, int width, int height)
{
    return width > frame.span + 2 && height > frame.depth + 4;
}

ShownOutcome show_entry_window(int16_t saved_x, int16_t saved_y, const char* day_name, const char* entry,
                               int16_t colorset_index, bool utf8)
{
    char title[title_size];
    std::snprintf(title, sizeof title, " %s's Thought... ", day_name);
    FrameSize frame = frame_measure(title, entry, utf8);
    ScreenSize screen = screen_size();
    if (!frame_fits(frame, screen.width, screen.height)) {
        std::printf("Following saying is too large for window mode!\a\n");
        if (utf8)
            console_write_utf8_entry_text(entry, std::strlen(entry));
        else
            console_write_entry_text(entry, std::strlen(entry));
        std::printf("\n\n");
        std::exit(viewer_exit_cannot_show);
    }
    int16_t left = static_cast<int16_t>((screen.width - frame.span - 1) / 2);
    int16_t right = static_cast<int16_t>(left + frame.span);
    int16_t top = static_cast<int16_t>((screen.height - frame.depth - 1) / 2);
    int16_t bottom = static_cast<int16_t>(top + frame.depth);
    const Colorset& colors = colorset_table[colorset_index];

    draw_frame(title, left, right, top, bottom, colors.frame_color, colors.background_color, colors.title_color);
    set_text_color(colors.text_color);
    if (utf8)
        write_utf8_lines(entry);
    else
        write_lines(entry);

    set_window(1, 1, screen.width, screen.height);
    goto_xy(saved_x, saved_y);
    // A signal that ends the program while it waits leaves the screen as
    // the key would.
    console_begin_exit_screen();
    erase_frame(left, right, top, bottom, screen, saved_x, saved_y);
    console_end_exit_screen();
    bool keys_left = take_keys();

    erase_frame(left, right, top, bottom, screen, saved_x, saved_y);
    console_flush();
    return keys_left ? shown_next : shown_input_ended;
}
