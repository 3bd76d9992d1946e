/*
 * Turns the totals of a run into one line on standard error: its counts, why it wrote nothing, or
 * what became of its outputs when an input could not be read. The text grows clause by clause, as
 * the counts call for, and goes to import_say in one call. The run is only read, so its totals and
 * targets must be final by then.
 */
#include "import/summary.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "import/fortune.h"

namespace {

const char* plural(long long count, const char* one, const char* more)
{
    return count == 1 ? one : more;
}

// Appends to text as printf would.
__attribute__((format(printf, 2, 3))) void append(std::string* text, const char* format, ...)
{
    // A piece longer than 255 bytes is cut, so file names, which may be longer, are joined to the
    // text directly and not through here.
    char piece[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(piece, sizeof piece, format, list);
    va_end(list);
    *text += piece;
}

} // namespace

void import_show_summary(const ImportRun& run)
{
    const ImportTotals& totals = run.totals;
    std::string text;
    append(&text, "%lld %s read, %lld written, %lld rejected as too large for %dx%d", totals.read,
           plural(totals.read, "entry", "entries"), totals.written, totals.rejected, run.arguments.width,
           run.arguments.height);
    if (totals.oversized > 0)
        append(&text, ", %lld %s longer than %zu KiB as read", totals.oversized,
               plural(totals.oversized, "entry", "entries"), fortune_entry_cap / 1024);
    if (totals.rejected + totals.oversized > 0 && run.arguments.rejects_path == nullptr)
        text += " (--rejects=FILE keeps them)";
    // UTF-8 keeps every character.
    if (run.encoding == encoding_cp437)
        append(&text, ", %lld %s shown as ?", totals.no_form, plural(totals.no_form, "character", "characters"));
    import_say("%s", text.c_str());
}

void import_say_nothing_written(const ImportRun& run)
{
    const ImportTotals& totals = run.totals;
    std::string why;
    if (totals.read > 0)
        append(&why, ", %lld read", totals.read);
    if (totals.rejected > 0)
        append(&why, ", %lld too large for %dx%d", totals.rejected, run.arguments.width, run.arguments.height);
    if (totals.oversized > 0)
        append(&why, ", %lld longer than %zu KiB as read", totals.oversized, fortune_entry_cap / 1024);
    if (totals.binary > 0)
        append(&why, ", %d %s skipped", totals.binary, plural(totals.binary, "binary file", "binary files"));
    if (totals.unreadable > 0)
        append(&why, ", %d %s could not be read", totals.unreadable, plural(totals.unreadable, "input", "inputs"));
    // Reached only when every count above is zero; this text too starts with a comma and a blank,
    // which the last line skips.
    if (why.empty())
        why = run.files_read.size() > 1 ? ", the inputs hold no entry" : ", the input holds no entry";
    const char* fix = "";
    if (totals.rejected + totals.oversized > 0)
        fix = run.arguments.reading == fortune_reading_lines ? " (try --screen=WxH)" : " (try --lines or --screen=WxH)";
    // Each clause brings its own ", ", and + 2 drops the first: ", 1 read, 1 too large for 80x24"
    // is said from "1 read" on.
    import_say("no entry written: %s%s", why.c_str() + 2, fix);
}

void import_say_left_as_they_were(const ImportRun& run)
{
    struct Left {
        const OutputFile* file;
        bool existed;
    };
    Left left[2];
    int count = 0;
    // Only an output that takes its place once complete can be left as it was; a stream or a
    // device is written directly, so it is not named.
    if (run.output.kind == output_replaced)
        left[count++] = Left{&run.output, run.output_target.exists};
    if (run.rejects_open && run.rejects.kind == output_replaced)
        left[count++] = Left{&run.rejects, run.rejects_target.exists};
    if (count == 0)
        return;
    std::string text = left[0].file->shown;
    // Two files with the same fate share one ending, "a and b left as they were"; otherwise each
    // has its own, "a left as it was and b not made".
    if (count == 2 && left[0].existed == left[1].existed)
        text += std::string(" and ") + left[1].file->shown + (left[0].existed ? " left as they were" : " not made");
    else if (count == 2)
        text += std::string(left[0].existed ? " left as it was" : " not made") + " and " + left[1].file->shown +
                (left[1].existed ? " left as it was" : " not made");
    else
        text += left[0].existed ? " left as it was" : " not made";
    import_say("%s: %d %s could not be read", text.c_str(), run.totals.unreadable,
               plural(run.totals.unreadable, "input", "inputs"));
}
