#include "audit/audit.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audit/arguments.h"
#include "audit/exit_codes.h"
#include "audit/fitting_reads.h"
#include "audit/help.h"
#include "audit/oversize.h"
#include "console/console.h"
#include "console/environment.h"
#include "console/entry_text.h"
#include "platform/ascii.h"
#include "platform/data_places.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace {

// Reports going to a pipe or a file are put together here and written
// out a buffer at a time, so that a long line's many pieces take few
// writes; on a terminal they go through stdio, as glyphs.
constexpr int report_buffer_size = 64 * 1024;

// The longest report line: its prefix, a read and the LF.
constexpr int report_line_room = 32 + audit_read_size + 1;

struct Reports {
    bool direct;   // standard output is no terminal: reports go to bytes
    int used;      // bytes waiting in bytes
    char bytes[report_buffer_size];
};

void write_reports(Reports* reports)
{
    process_write_standard_output("paudit", audit_exit_refused, reports->bytes, static_cast<size_t>(reports->used));
    reports->used = 0;
}

// "Line #n:  ", the read's text up to its first NUL, and an LF, added
// to the reports waiting; the number formatted here, not by printf,
// which costs more than the rest of a short line's report together.
void add_report(Reports* reports, uint64_t line_number, const char* text)
{
    if (report_buffer_size - reports->used < report_line_room)
        write_reports(reports);
    char* out = reports->bytes + reports->used;
    std::memcpy(out, "Line #", 6);
    out += 6;
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + line_number % 10);
        line_number /= 10;
    } while (line_number != 0);
    while (count > 0)
        *out++ = digits[--count];
    std::memcpy(out, ":  ", 3);
    out += 3;
    size_t length = strnlen(text, audit_read_size);
    std::memcpy(out, text, length);
    out += length;
    *out++ = '\n';
    reports->used = static_cast<int>(out - reports->bytes);
}

// All that one run of the checking tool works with. audit_main owns it
// and hands it down.
struct AuditRun {
    TextReader data_file;
    // The data file starts with the UTF-8 mark: its display lines are
    // measured in columns, and reported lines shown as characters.
    bool utf8;
    // One read: at most audit_read_size bytes of a line and a NUL.
    char line_buffer[audit_line_buffer_size];
    Reports reports;
    // The data file found in the shared places when none was named.
    char found_path[PATH_MAX + 32];
};

// Opens the file the path names as typed, and only where nothing has
// that name, one that matches it ignoring case. Then the path is
// upper-cased in place: every message shows it that way.
void open_data_file(TextReader* data_file, char* path)
{
    TextOpenResult opened = text_reader_open(data_file, path);
    ascii_upper_in_place(path);
    switch (opened) {
    case text_open_ok:
        return;
    case text_open_not_regular:
        // A directory or a FIFO: refused at once, never waited on.
        console_write_naming("%s is not a regular file\a\n\n", path);
        audit_show_help();
    case text_open_failed:
        break;
    }
    console_write_naming("Unable to locate %s\a\n\n", path);
    audit_show_help();
}

// Reports the read in the line buffer as line line_number. A report
// that cannot be written ends the run: the count would claim listings
// that are not there.
void report(AuditRun* run, uint64_t line_number)
{
    const char* text = run->line_buffer;
    if (run->reports.direct) {
        add_report(&run->reports, line_number, text);
        return;
    }
    std::printf("Line #%llu:  ", static_cast<unsigned long long>(line_number));
    if (run->utf8)
        console_write_utf8_entry_text(text, std::strlen(text));
    else
        console_write_entry_text(text, std::strlen(text));
    std::printf("\n");
    if (std::ferror(stdout))
        process_check_standard_output("paudit", audit_exit_refused);
}

// The text of a read that lies whole in length bytes as they are stored,
// its CRs dropped, into out with a NUL after it.
void take_read(const unsigned char* bytes, int length, char* out)
{
    out[text_copy_dropping_crs(bytes, length, out)] = '\0';
}

} // namespace

int audit_main(int argc, char** argv)
{
    // The reader's block alone is 128 KiB, so the run lives as long
    // as the process does, not on the stack.
    static AuditRun run;
    TextReader* data_file = &run.data_file;
    char* line_buffer = run.line_buffer;
    process_prepare_standard_streams();
    AuditArguments arguments = audit_scan_arguments(argc, argv);
    if (arguments.help)
        audit_show_help();
    if (arguments.version)
        audit_show_version();
    char* path = arguments.data_path;
    if (argc < 2 || argv[1] == nullptr)
        path = data_path_for_tool(argc > 0 ? argv[0] : nullptr, path, run.found_path, sizeof run.found_path);
    open_data_file(data_file, path);
    run.utf8 = text_reader_take_utf8_mark(data_file);

    ScreenSize screen = screen_size();
    AuditLimits limits = audit_limits(screen);
    std::printf("Current screen is:  %2d columns wide, %2d lines high\n", screen.width, screen.height);
    console_write_naming("Reading %s ...\n\n", path);

    // Most reads fit and are passed over in the read-ahead buffer itself,
    // which is looked at for a Ctrl-Z in the same pass; the rest are read
    // into the line buffer one at a time and judged there. A line longer
    // than the buffer comes in pieces, each one numbered and judged as a
    // line of its own; its next piece goes to the line buffer at once.
    uint64_t line_number = 0;
    uint64_t oversized_count = 0;
    bool in_long_line = false;
    Reports* reports = &run.reports;
    reports->direct = !console_stdout_is_terminal();
    reports->used = 0;
    for (;;) {
        if (!in_long_line) {
            const unsigned char* bytes = nullptr;
            int length = text_reader_peek_unchecked(data_file, &bytes);
            if (length == 0)
                break;
            FittingReads fitting = pass_fitting_reads(bytes, length, limits);
            line_number += static_cast<uint64_t>(fitting.count);
            text_reader_skip(data_file, fitting.bytes);
            if (fitting.bytes == length)
                continue;
            // A read that the pass found oversized is taken from the
            // block as a read would take it, and reported without being
            // measured again. (In a UTF-8 data file the pass counts
            // bytes, not columns, so there the read is measured anew.)
            if (fitting.oversized > 0 && !run.utf8) {
                take_read(bytes + fitting.bytes, fitting.oversized, line_buffer);
                text_reader_skip(data_file, fitting.oversized);
                line_number++;
                report(&run, line_number);
                oversized_count++;
                continue;
            }
        }
        int taken = text_reader_read_line(data_file, line_buffer, audit_line_buffer_size);
        if (taken == 0)
            break;
        in_long_line = taken == audit_read_size && line_buffer[taken - 1] != '\n';
        line_number++;
        bool oversized =
            run.utf8 ? entry_is_oversized_utf8(line_buffer, limits) : entry_is_oversized(line_buffer, limits);
        if (oversized) {
            report(&run, line_number);
            oversized_count++;
        }
    }
    if (reports->used > 0)
        write_reports(reports);
    if (data_file->failed) {
        // What was listed stands, but the count would claim a whole file.
        console_write_naming("Unable to read %s to its end\a\n", path);
        std::exit(audit_exit_refused);
    }
    if (oversized_count == 0)
        std::printf("No oversized lines found for current screen size.\n");
    else
        std::printf("\n\n%llu oversized lines found.\n", static_cast<unsigned long long>(oversized_count));
    text_reader_close(data_file);
    process_check_standard_output("paudit", audit_exit_refused);
    return audit_exit_checked;
}
