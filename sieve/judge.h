// Whether an entry fits a window on the current screen, by the sorting
// tool's own rule.
//
// An entry is measured in runs. The first run starts at the entry's
// first character, whatever it is; every later run starts at a bar
// ('|') after that. A run counts its characters up to the next bar or
// the end of the entry, its own opening bar and the entry's LF
// included. The entry is bad when some run is at least width_limit long
// or it has at least height_limit runs. An entry with no characters is
// never bad. Every byte counts as a character, NUL included.
#pragma once

#include <cstdint>

#include "console/screen_size.h"

// (screen width - 8) and (screen height - 4), modulo 256: 72 and 21 on
// an 80 x 25 screen. Taken once, before the first entry is judged.
struct SieveLimits {
    uint8_t width_limit;
    uint8_t height_limit;
};

SieveLimits sieve_limits(ScreenSize size);

// The measure of an entry that arrives in pieces. The counts stop
// growing once the entry is known to be bad, so they never overflow,
// however long the entry is.
struct EntryRuns {
    SieveLimits limits;
    uint32_t run_count;    // runs begun so far
    uint32_t run_length;   // characters of the run in progress
    bool bad;
};

void entry_runs_start(EntryRuns* runs, SieveLimits limits);

// Measures the next length bytes of the entry.
void entry_runs_add(EntryRuns* runs, const char* bytes, int length);

// The answer for the bytes added so far, taken as the whole entry.
bool entry_runs_bad(const EntryRuns* runs);

// The answer for an entry held whole: text of length bytes, its LF
// included when it has one.
bool entry_is_bad(const char* text, int length, SieveLimits limits);
