#include "viewer/viewer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/entry_text.h"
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
                                 run->day_name, run->entry_buffer, run->options.colorset_index, run->utf8);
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

// The entry without text that a draw found last. Every offset from its
// start up to the LF that ends it leads to it again, so a draw there is
// passed over unread: on a file without text (a giant line of NULs,
// say) the pick then costs one step back and one search forward,
// however many draws it makes.
struct EntryWithoutText {
    int64_t start;   // -1: none found yet
    int64_t lf;      // the LF that ends it, or -1 where none follows
    int64_t end;     // the offsets from start up to here lead to it
};

// The entry without text that the step back from offset found at start,
// read up to next. The step back saw no LF from start up to the offset,
// or up to the last byte where the offset lies beyond the file's bytes,
// so the search for the entry's end goes on from there.
EntryWithoutText entry_without_text(BinaryFile* file, int64_t offset, int64_t start, int64_t next)
{
    int64_t bytes_end = file->end_seen < file->length ? file->end_seen : file->length;
    int64_t seen_to = offset < bytes_end ? offset : bytes_end - 1;
    bool ended = next > start && binary_file_byte_at(file, next - 1) == '\n';
    int64_t lf = ended ? next - 1 : binary_file_find_first(file, '\n', next > seen_to ? next : seen_to);
    // A step back never looks at the byte at 0, so an entry that is a
    // lone LF there is led to by the offsets of the line after it too.
    int64_t last = lf;
    if (start == 0 && lf == 0)
        last = binary_file_find_first(file, '\n', seen_to > 1 ? seen_to : 1);
    return EntryWithoutText{start, lf, last >= 0 ? last : bytes_end};
}

// Whether the offset leads to an entry with text, which is then in the
// entry buffer; otherwise blank is the entry it leads to.
bool shows_text(ViewerRun* run, int64_t offset, EntryWithoutText* blank)
{
    if (offset <= 0 || (offset >= blank->start && offset < blank->end))
        return false;
    BinaryFile* file = &run->data_file;
    int64_t start = entry_start_at(file, offset);
    int64_t next = read_line_at(file, start, run->entry_buffer);
    run->entry_end = next;
    if (entry_has_text(run->entry_buffer))
        return true;
    if (start != blank->start)
        *blank = entry_without_text(file, offset, start, next);
    return false;
}

// Draws until an offset leads to an entry with text. Returns false when
// none did within the limits; offset is then the last one drawn, and
// blank the entry it led to where it is above 0.
bool draw_entry_with_text(ViewerRun* run, int64_t* offset, EntryWithoutText* blank)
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
        if (*offset != seen && shows_text(run, *offset, blank))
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
    EntryWithoutText blank = {-1, -1, -1};
    if (file->length < 2) {
        run->entry_end = read_entry_at(file, 0, run->entry_buffer);
    } else if (!draw_entry_with_text(run, &offset, &blank)) {
        if (offset <= 0)
            blank = EntryWithoutText{0, binary_file_find_first(file, '\n', 0), 0};
        if (!read_entry_with_text_after(file, blank.start, blank.lf, run->entry_buffer, &run->entry_end))
            run->entry_end = read_line_at(file, blank.start, run->entry_buffer);
    }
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
        console_write_naming("Can't find %s.\n", run.options.data_path);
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
