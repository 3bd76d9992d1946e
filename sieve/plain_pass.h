// Judging many entries at a time, straight from the block a text reader
// holds, for the usual entry: one that fits and is stored just as it is
// to be written.
#pragma once

#include "sieve/judge.h"

// Whole entries passed over in a block.
struct PlainEntries {
    int count;   // how many entries
    int bytes;   // how many bytes they take
};

// Goes through bytes as a data file stores them (CRs still in, and
// maybe a Ctrl-Z, where the data end), 64 at a time from passed->bytes
// on, which is where an entry starts, and passes over entries that
// entry_is_bad, given their text as a text-mode read gives it, finds to
// fit, and that are stored as a text writer would write them: every LF
// with a CR just before it and no other CR. All of them go to the same
// output as they stand. 64 bytes with a Ctrl-Z are never vouched for,
// so nothing passed lies beyond one. Stops at the first 64 bytes it
// cannot vouch for; returns their end, or length when fewer than 64
// bytes are left, so that the caller judges the entries up to there one
// by one. Needs a width_limit of at least 64; below that, and in a build
// without the scanners (byte_masks_built false), it passes nothing and
// returns length.
int pass_plain_entries(const unsigned char* bytes, int length, PlainEntries* passed, SieveLimits limits);

// The same, with wide false: without the AVX2 instructions even where
// the processor has them (pass_plain_entries takes them when it can).
int pass_plain_entries_with(const unsigned char* bytes, int length, PlainEntries* passed, SieveLimits limits,
                            bool wide);
