#include "viewer/viewer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/process.h"
#include "viewer/arguments.h"
#include "viewer/calendar.h"
#include "viewer/entry.h"
#include "viewer/exit_codes.h"
#include "viewer/help.h"
#include "viewer/text_display.h"
#include "viewer/window_display.h"

namespace {

BinaryFile data_file;
char entry_buffer[entry_buffer_size];
char own_path[PATH_MAX];
char default_path[PATH_MAX + 8];

// Where the cursor stood when the program started, before it wrote
// anything.
struct SavedCursor {
    int x;
    int y;
};
SavedCursor saved_cursor;
bool text_mode;

// Shows the entry buffer in the window, which waits for its own key, or
// as plain text; in a walk in text mode it then asks for a key, and Q
// (or the end of the keys) ends the program.
void show_entry(const char* day_name, bool walking)
{
    if (!text_mode) {
        show_entry_window(static_cast<int16_t>(saved_cursor.x), static_cast<int16_t>(saved_cursor.y),
                          day_name, entry_buffer);
        return;
    }
    show_entry_text(day_name, entry_buffer);
    if (!walking)
        return;
    std::printf("\n\nPress a key....  Q to quit");
    std::fflush(stdout);
    int key = read_key();
    std::printf("\n");
    if (key == key_end_of_input || ascii_upper(key) == 'Q')
        std::exit(viewer_exit_shown);
}

void single_pick(const char* day_name, int64_t length)
{
    // Every draw on a file of under two bytes gives 0 (or, for one byte,
    // nearly always), so such a file shows the entry at offset 0. Other
    // files draw until an offset above 0 comes up.
    int64_t offset = 0;
    if (length >= 2) {
        offset = -1;
        while (offset <= 0)
            offset = random_entry_offset(length);
    }
    read_entry_at(&data_file, offset, entry_buffer);
    show_entry(day_name, false);
}

// The first line that starts at offset or after it, or -1 when no line
// does.
int64_t next_line_start(int64_t offset)
{
    if (binary_file_byte_at(&data_file, offset - 1) == '\n')
        return offset;
    int64_t lf = binary_file_find_first(&data_file, '\n', offset);
    return lf < 0 ? -1 : lf + 1;
}

void walk(const char* day_name, int64_t length)
{
    int64_t offset = 0;
    do {
        int64_t next = read_entry_at(&data_file, offset, entry_buffer);
        if (offset > 0 && next <= offset) {
            // The step back went to an entry already shown: the rest of a
            // line longer than the buffer, or the line after a lone LF at
            // the start of the file. Go on with the line after it.
            int64_t start = next_line_start(offset);
            if (start < 0)
                break;
            next = read_line_at(&data_file, start, entry_buffer);
            if (next <= start)
                break;
        }
        offset = next;
        show_entry(day_name, true);
    } while (length - 3 > offset);
}

} // namespace

int viewer_main(int argc, char** argv)
{
    process_prepare_standard_streams();
    saved_cursor = SavedCursor{where_x(), where_y()};

    process_own_path(argc > 0 ? argv[0] : nullptr, own_path, sizeof own_path);
    viewer_default_data_path(own_path, default_path, sizeof default_path);
    ViewerOptions options = {false, false, 0, default_path};
    if (!viewer_scan_arguments(argc, argv, &options))
        viewer_show_help();

    CalendarTime today = today_calendar_time();
    if (make_calendar_time(&today) == -1 || today.wday < 0 || today.wday > 6) {
        std::printf("PITHIES ERROR: Unable to determine current day.\n");
        std::exit(viewer_exit_no_day);
    }
    const char* day_name = day_names[today.wday];

    if (!binary_file_open(&data_file, options.data_path)) {
        std::printf("Can't find %s.\n", options.data_path);
        std::exit(viewer_exit_cannot_show);
    }
    int64_t length = data_file.length;
    colorset_index = options.colorset_index;
    // With no terminal to draw on, the window gives way to plain text.
    text_mode = options.text_mode || !console_has_terminal();
    if (options.all_mode)
        walk(day_name, length);
    else
        single_pick(day_name, length);
    binary_file_close(&data_file);
    return viewer_exit_shown;
}
