// Judging many of the checking tool's reads at a time, straight from
// the block a text reader holds.
#pragma once

#include "audit/oversize.h"

// Reads passed over in bytes as they stand in a text file, and the
// read they stopped before when it is known to be oversized.
struct FittingReads {
    int count;       // how many reads
    int bytes;       // how many bytes they took
    int oversized;   // the bytes of the read that follows them, when it
                     // is whole among the bytes (its LF at most
                     // audit_read_size bytes on), holds no NUL or Ctrl-Z
                     // and entry_is_oversized flags it; otherwise 0
};

// Goes through bytes as a text file stores them (CRs still in, and
// maybe a Ctrl-Z, where the data end) read by read, as reads of
// audit_read_size bytes would take them, and passes over every read
// that entry_is_oversized would not flag. Stops before the first read
// that it cannot judge whole here: one that is oversized, one whose LF
// is not among the bytes or lies more than audit_read_size bytes on,
// and one holding a NUL or a Ctrl-Z. That read is left to a read into
// the line buffer, which finds the end of the data at the Ctrl-Z. The
// same verdicts as entry_is_oversized on each read, found many at a
// time, and in the same look at the bytes the search for a Ctrl-Z. A
// read it stops before because it is oversized, and that it has
// measured whole, it gives in oversized, so that the caller can report
// it from the bytes without measuring it again.
FittingReads pass_fitting_reads(const unsigned char* bytes, int length, AuditLimits limits);

// The same, with wide false: without the AVX2 instructions even where
// the processor has them (pass_fitting_reads takes them when it can).
// In a build without the scanners (byte_masks_built false) both pass
// over nothing, and every read goes to the line buffer.
FittingReads pass_fitting_reads_with(const unsigned char* bytes, int length, AuditLimits limits, bool wide);
