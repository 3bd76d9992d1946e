// Choosing an entry of the data file and reading it into the entry
// buffer. The file is never loaded whole and nothing is indexed: any
// byte offset leads to the entry (line) that holds it.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/random.h"

// The entry buffer holds at most this many bytes of an entry and a NUL.
constexpr int entry_buffer_size = 1024;

// The offset that a draw gives for the given clock readings (hundredths
// of the second, 0 to 99, and seconds since 1970) and file length: the
// generator is seeded with the low 16 bits of the 32-bit product of the
// two readings, two draws a1, a2 give r = a * 32767 / 32768 each, and
// the offset is length * s truncated, where s is the sine of
// length * r1 * r2, plus 1 when negative. Always from 0 to length.
int64_t entry_offset_for_clock(int hundredths, int64_t seconds, int64_t length);

// A draw from the clock as it reads now: hundredths first, then
// seconds. The generator is left as the draw leaves it, for
// next_entry_offset.
int64_t random_entry_offset(int64_t length, RandomGenerator* generator);

// A draw made as the others are, from the generator's next two values
// instead of a new seed.
int64_t next_entry_offset(RandomGenerator* generator, int64_t length);

// Whether an entry as read shows anything: a byte other than blanks,
// bars, CR, LF and Ctrl-Z in front of its terminating NUL.
bool entry_has_text(const char* entry);

// Where the entry that holds offset starts, as read_entry_at finds it:
// 0 for offset 0.
int64_t entry_start_at(BinaryFile* file, int64_t offset);

// Fills entry with the entry that holds offset, or with the next one
// when offset falls on a LF; offset 0 gives the first entry. From the
// offset the reader steps back to the LF in front of it (a step at the
// end of the file goes back two bytes; the byte at 0 is never looked
// at), then reads the line there: at most entry_buffer_size - 1 bytes,
// up to and including the first LF, NUL-terminated. Returns the
// position just after the bytes read.
int64_t read_entry_at(BinaryFile* file, int64_t offset, char* entry);

// Fills entry with the line that starts at start, read as above without
// any step back. Returns the position just after the bytes read.
int64_t read_line_at(BinaryFile* file, int64_t start, char* entry);

// Fills entry with the first entry that shows text among those after
// the one that holds offset (as read_entry_at finds it), going on from
// the start of the file after its end, and sets *end to the position
// just after its bytes. Returns false when no other entry shows text;
// entry then holds the last one looked at, and *end is not to be used.
bool read_next_entry_with_text(BinaryFile* file, int64_t offset, char* entry, int64_t* end);

// The same for the entries after the one that starts at first, whose
// LF is at first_lf (-1: none follows), where the caller knows both.
bool read_entry_with_text_after(BinaryFile* file, int64_t first, int64_t first_lf, char* entry, int64_t* end);

// Whether the entry as read stops between the CR and the LF of a CR LF
// line end: it fills the buffer, its last byte is a CR, and the byte
// at end, the position just after it, is a LF.
bool entry_cut_before_lf(BinaryFile* file, int64_t end, const char* entry);
