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

} // namespace

void entry_runs_start(EntryRuns* runs, SieveLimits limits)
{
    runs->limits = limits;
    runs->run_count = 0;
    runs->run_length = 0;
    runs->bad = false;
}

void entry_runs_add(EntryRuns* runs, const char* bytes, int length)
{
    const char* p = bytes;
    const char* end = bytes + length;
    if (runs->bad || p == end)
        return;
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
    return runs->bad;
}

bool entry_is_bad(const char* text, int length, SieveLimits limits)
{
    EntryRuns runs;
    entry_runs_start(&runs, limits);
    entry_runs_add(&runs, text, length);
    return entry_runs_bad(&runs);
}
