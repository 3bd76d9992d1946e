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
//
// In a UTF-8 data file a run counts columns instead: 1 for its opening
// bar, and the columns of the display line after it (platform/utf8.h),
// the LF included, however many reads the entry took. U+FEFF counts
// nothing anywhere, so a first run opens only at the first character
// that is not one: FEFF | x is one run, as | x is.
#pragma once

#include <cstdint>

#include "console/screen_size.h"
#include "platform/utf8.h"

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
    uint32_t run_length;   // characters (columns, when utf8) of the run in progress
    bool bad;
    bool utf8;             // the text of a UTF-8 data file, measured in columns
    uint8_t mark_begun;    // bytes of a U+FEFF met before the first run opened
    Utf8Columns line;      // the display line in progress, when utf8
};

void entry_runs_start(EntryRuns* runs, SieveLimits limits);

// The same for an entry of a UTF-8 data file.
void entry_runs_start_utf8(EntryRuns* runs, SieveLimits limits);

// Measures the next length bytes of the entry.
void entry_runs_add(EntryRuns* runs, const char* bytes, int length);

// The answer for the bytes added so far, taken as the whole entry: in a
// UTF-8 data file a sequence that they end inside counts 1.
bool entry_runs_bad(const EntryRuns* runs);

// The answer for an entry held whole: text of length bytes, its LF
// included when it has one.
bool entry_is_bad(const char* text, int length, SieveLimits limits);

// The same for an entry of a UTF-8 data file. Columns never exceed
// bytes, so whatever entry_is_bad keeps this keeps too.
bool entry_is_bad_utf8(const char* text, int length, SieveLimits limits);
