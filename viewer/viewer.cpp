#include "viewer/viewer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/random.h"
#include "viewer/arguments.h"
#include "viewer/calendar.h"
#include "viewer/data_path.h"
#include "viewer/entry.h"
#include "viewer/exit_codes.h"
#include "viewer/help.h"
#include "viewer/text_display.h"
#include "viewer/window_display.h"

namespace {

// Where the cursor stood before the first window was drawn: every
// window puts it back there.
struct SavedCursor {
    bool saved;
    int x;
    int y;
};

// All that one run of the viewer works with, from the command line to
// the entry buffer. viewer_main owns it and hands it down.
struct ViewerRun {
    ViewerOptions options;
    bool text_mode;   // plain text: asked for, or no terminal to draw on
    SavedCursor saved_cursor;
    const char* day_name;
    BinaryFile data_file;
    // The data file starts with the UTF-8 mark: its text is UTF-8, and
    // everything from the draw to the walk's end takes the file as the
    // bytes after the mark (data_file counts its positions from there).
    bool utf8;
    char entry_buffer[entry_buffer_size];
    int64_t entry_end;   // the file position just after the entry buffer's bytes
    char own_path[PATH_MAX];
    char default_path[PATH_MAX + 8];
};

// Shows the entry buffer in the window, which waits for its own key, or
// as plain text, which in a walk is followed by the prompt and its key.
ShownOutcome show_entry(ViewerRun* run, bool walking)
{
    if (!run->text_mode) {
        // Asked only now, so that a run with no window leaves the
        // terminal alone.
        if (!run->saved_cursor.saved)
            run->saved_cursor = SavedCursor{true, where_x(), where_y()};
        return show_entry_window(static_cast<int16_t>(run->saved_cursor.x), static_cast<int16_t>(run->saved_cursor.y),
                                 run->day_name, run->entry_buffer, run->options.colorset_index);
    }
    show_entry_text(run->day_name, run->entry_buffer,
                    entry_cut_before_lf(&run->data_file, run->entry_end, run->entry_buffer), run->utf8);
    return walking ? show_walk_prompt() : shown_next;
}

// A draw that shows nothing (an offset of 0, or an entry without text:
// a blank line, the file's last line end, the Ctrl-Z after it) is drawn
// again. The clock gives the same draw until its hundredths move on, so
// the pick sleeps until they do; a clock may stand still, and every
// hundredth of some seconds seeds the same, so it draws from the clock
// this many times at most...
constexpr int clock_draw_limit = 16;
// ...and then this many times from the generator's next values.
constexpr int generator_draw_limit = 32;

// Whether the offset leads to an entry with text, which is then in the
// entry buffer.
bool shows_text(ViewerRun* run, int64_t offset)
{
    if (offset <= 0)
        return false;
    run->entry_end = read_entry_at(&run->data_file, offset, run->entry_buffer);
    return entry_has_text(run->entry_buffer);
}

// Draws until an offset leads to an entry with text. Returns false when
// none did within the limits; offset is then the last one drawn.
bool draw_entry_with_text(ViewerRun* run, int64_t* offset)
{
    int64_t length = run->data_file.length;
    RandomGenerator generator;
    // The offset looked at last: the same again leads to the same entry.
    int64_t seen = -1;
    for (int draw = 0; draw < clock_draw_limit + generator_draw_limit; draw++) {
        if (draw == 0) {
            *offset = random_entry_offset(length, &generator);
        } else if (draw < clock_draw_limit) {
            clock_wait_for_next_hundredth();
            *offset = random_entry_offset(length, &generator);
        } else {
            *offset = next_entry_offset(&generator, length);
        }
        if (*offset != seen && shows_text(run, *offset))
            return true;
        seen = *offset;
    }
    return false;
}

// One entry, drawn at random. Every draw on a file of under two bytes
// gives 0 (or, for one byte, nearly always), so such a file shows the
// entry at offset 0. Where the draws find no text, the first entry with
// text after the last one drawn is shown, and in a file without any the
// entry that the last draw gave.
void single_pick(ViewerRun* run)
{
    BinaryFile* file = &run->data_file;
    int64_t offset = 0;
    bool found = file->length >= 2 && (draw_entry_with_text(run, &offset) ||
                                       read_next_entry_with_text(file, offset, run->entry_buffer, &run->entry_end));
    if (!found)
        run->entry_end = read_entry_at(file, offset, run->entry_buffer);
    show_entry(run, false);
}

// The first line that starts at offset or after it, or -1 when no line
// does.
int64_t next_line_start(BinaryFile* file, int64_t offset)
{
    if (binary_file_byte_at(file, offset - 1) == '\n')
        return offset;
    int64_t lf = binary_file_find_first(file, '\n', offset);
    return lf < 0 ? -1 : lf + 1;
}

// Every entry in file order, until no more than three bytes lie beyond
// the one just shown, Q is pressed or the keys run out.
void walk(ViewerRun* run)
{
    BinaryFile* file = &run->data_file;
    int64_t length = file->length;
    int64_t offset = 0;
    do {
        int64_t next = read_entry_at(file, offset, run->entry_buffer);
        if (offset > 0 && next <= offset) {
            // The step back went to an entry already shown: the rest of a
            // line longer than the buffer, or the line after a lone LF at
            // the start of the file. Go on with the line after it.
            int64_t start = next_line_start(file, offset);
            if (start < 0)
                break;
            next = read_line_at(file, start, run->entry_buffer);
            if (next <= start)
                break;
        }
        offset = next;
        run->entry_end = next;
        ShownOutcome outcome = show_entry(run, true);
        // A walk whose text can no longer be written ends there.
        if (std::ferror(stdout))
            process_check_standard_output("pithies", viewer_exit_cannot_show);
        if (outcome != shown_next)
            return;
    } while (length - 3 > offset);
}

} // namespace

int viewer_main(int argc, char** argv)
{
    static ViewerRun run;
    process_prepare_standard_streams();

    process_own_path(argc > 0 ? argv[0] : nullptr, run.own_path, sizeof run.own_path);
    run.options = ViewerOptions{false, false, 0, nullptr};
    ViewerAsked asked = viewer_scan_arguments(argc, argv, &run.options);
    if (asked == viewer_asked_help)
        viewer_show_help();
    if (asked == viewer_asked_version)
        viewer_show_version();
    // A data file named on the command line is used as given; only
    // without one are the default places searched. Where none holds one,
    // the message names the place a user would put it in.
    bool found = true;
    if (run.options.data_path == nullptr) {
        found = viewer_find_data_path(run.own_path, run.default_path, sizeof run.default_path);
        run.options.data_path = run.default_path;
    }

    CalendarTime today = today_calendar_time();
    if (make_calendar_time(&today) == -1 || today.wday < 0 || today.wday > 6) {
        std::printf("PITHIES ERROR: Unable to determine current day.\n");
        std::exit(viewer_exit_no_day);
    }
    run.day_name = day_names[today.wday];

    if (!found || !binary_file_open(&run.data_file, run.options.data_path)) {
        std::printf("Can't find %s.\n", run.options.data_path);
        std::exit(viewer_exit_cannot_show);
    }
    run.utf8 = binary_file_take_utf8_mark(&run.data_file);
    // Where no window can be drawn (no terminal, standard output a pipe
    // or a file, a dumb terminal), the window gives way to plain text.
    run.text_mode = run.options.text_mode || !console_can_draw_window();
    if (run.options.all_mode)
        walk(&run);
    else
        single_pick(&run);
    binary_file_close(&run.data_file);
    process_check_standard_output("pithies", viewer_exit_cannot_show);
    return viewer_exit_shown;
}
