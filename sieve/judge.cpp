#include "sieve/judge.h"

#include <cstring>

SieveLimits sieve_limits(ScreenSize size)
{
    return SieveLimits{static_cast<uint8_t>(size.width - 8), static_cast<uint8_t>(size.height - 4)};
}

namespace {

// Every run is looked at when it ends, and both counts only grow while
// it lasts, so the entry is bad as soon as either reaches its limit.
void check(EntryRuns* runs)
{
    if (runs->limits.width_limit <= runs->run_length || runs->limits.height_limit <= runs->run_count)
        runs->bad = true;
}

// Passes over the U+FEFF in front of the first run, which count
// nothing, and opens the first run at the first byte that is not part
// of one: a bar there is its first character, and the bytes of a U+FEFF
// begun before it belong to it. Returns where the run goes on, or end
// when no run has opened yet.
const char* open_first_utf8_run(EntryRuns* runs, const char* p, const char* end)
{
    while (p < end && static_cast<unsigned char>(*p) == static_cast<unsigned char>(utf8_mark[runs->mark_begun])) {
        p++;
        runs->mark_begun = static_cast<uint8_t>((runs->mark_begun + 1) % utf8_mark_length);
    }
    if (p == end)
        return end;
    runs->run_count = 1;
    runs->run_length = 0;
    utf8_columns_start(&runs->line);
    if (runs->mark_begun > 0) {
        runs->run_length += static_cast<uint32_t>(utf8_columns_add(&runs->line, utf8_mark, runs->mark_begun));
        runs->mark_begun = 0;
    } else if (*p == '|') {
        runs->run_length = 1;
        p++;
    }
    check(runs);
    return p;
}

void add_utf8(EntryRuns* runs, const char* p, const char* end)
{
    if (runs->run_count == 0) {
        p = open_first_utf8_run(runs, p, end);
        if (runs->run_count == 0)
            return;
    }
    while (!runs->bad && p < end) {
        const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<size_t>(end - p)));
        const char* stop = bar ? bar : end;
        runs->run_length += static_cast<uint32_t>(utf8_columns_add(&runs->line, p, static_cast<size_t>(stop - p)));
        check(runs);
        if (bar == nullptr || runs->bad)
            return;
        runs->run_length += static_cast<uint32_t>(utf8_columns_end(&runs->line));
        check(runs);
        if (runs->bad)
            return;
        runs->run_count++;
        runs->run_length = 1;
        utf8_columns_start(&runs->line);
        check(runs);
        p = bar + 1;
    }
}

} // namespace

void entry_runs_start(EntryRuns* runs, SieveLimits limits)
{
    runs->limits = limits;
    runs->run_count = 0;
    runs->run_length = 0;
    runs->bad = false;
    runs->utf8 = false;
    runs->mark_begun = 0;
    utf8_columns_start(&runs->line);
}

void entry_runs_start_utf8(EntryRuns* runs, SieveLimits limits)
{
    entry_runs_start(runs, limits);
    runs->utf8 = true;
}

void entry_runs_add(EntryRuns* runs, const char* bytes, int length)
{
    const char* p = bytes;
    const char* end = bytes + length;
    if (runs->bad || p == end)
        return;
    if (runs->utf8) {
        add_utf8(runs, p, end);
        return;
    }
    if (runs->run_count == 0) {
        // The first character opens the first run, even when it is a bar.
        runs->run_count = 1;
        runs->run_length = 1;
        p++;
        check(runs);
    }
    while (!runs->bad && p < end) {
        const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<size_t>(end - p)));
        const char* stop = bar ? bar : end;
        runs->run_length += static_cast<uint32_t>(stop - p);
        check(runs);
        if (bar == nullptr || runs->bad)
            return;
        runs->run_count++;
        runs->run_length = 1;
        check(runs);
        p = bar + 1;
    }
}

bool entry_runs_bad(const EntryRuns* runs)
{
    if (runs->bad || !runs->utf8)
        return runs->bad;
    // The end of the entry ends a sequence still held: it counts 1, and
    // part of a U+FEFF in front of the first run opens that run.
    SieveLimits limits = runs->limits;
    if (runs->run_count == 0)
        return runs->mark_begun > 0 && (limits.width_limit <= 1 || limits.height_limit <= 1);
    return runs->line.held > 0 && limits.width_limit <= runs->run_length + 1;
}

bool entry_is_bad(const char* text, int length, SieveLimits limits)
{
    EntryRuns runs;
    entry_runs_start(&runs, limits);
    entry_runs_add(&runs, text, length);
    return entry_runs_bad(&runs);
}

bool entry_is_bad_utf8(const char* text, int length, SieveLimits limits)
{
    if (!entry_is_bad(text, length, limits))
        return false;
    // U+FEFF in front opens no run, so the runs may not be those of the
    // bytes: such an entry is measured unit by unit.
    if (static_cast<unsigned char>(text[0]) == static_cast<unsigned char>(utf8_mark[0])) {
        EntryRuns runs;
        entry_runs_start_utf8(&runs, limits);
        entry_runs_add(&runs, text, length);
        return entry_runs_bad(&runs);
    }
    // Otherwise the runs are those of the bytes, and only one that is at
    // least as long as the limit in bytes can be as long in columns.
    const char* end = text + length;
    uint32_t count = 0;
    for (const char* start = text;;) {
        count++;
        const char* line = *start == '|' ? start + 1 : start;
        const char* bar = static_cast<const char*>(std::memchr(line, '|', static_cast<size_t>(end - line)));
        const char* stop = bar ? bar : end;
        // The run is bad when its bar and the line's columns reach the
        // limit: the line must fit in what is left of it less one.
        if (stop - start >= limits.width_limit) {
            auto room = static_cast<int64_t>(limits.width_limit) - (line - start) - 1;
            if (room < 0 || !utf8_line_fits(line, static_cast<size_t>(stop - line), static_cast<uint64_t>(room)))
                return true;
        }
        if (count >= limits.height_limit)
            return true;
        if (bar == nullptr)
            return false;
        start = bar;
    }
}
