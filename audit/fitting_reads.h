// Judging many of the checking tool's reads at a time, straight from
// the block a text reader holds.
#pragma once

#include "audit/oversize.h"

// Reads passed over in bytes as they stand in a text file.
struct FittingReads {
    int count;   // how many reads
    int bytes;   // how many bytes they took
};

// Goes through bytes as a text file holds them (CRs still in, nothing
// from a Ctrl-Z on) read by read, as reads of audit_read_size bytes
// would take them, and passes over every read that entry_is_oversized
// would not flag. Stops before the first read that it cannot judge
// whole here: one that is oversized, one whose LF is not among the
// bytes or lies more than audit_read_size bytes on, and one holding a
// NUL. That read is left to a read into the line buffer. The same
// verdicts as entry_is_oversized on each read, found many at a time.
FittingReads pass_fitting_reads(const unsigned char* bytes, int length, AuditLimits limits);

// The same, with wide false: without the AVX2 instructions even where
// the processor has them (pass_fitting_reads takes them when it can).
// In a build without the scanners (byte_masks_built false) both pass
// over nothing, and every read goes to the line buffer.
FittingReads pass_fitting_reads_with(const unsigned char* bytes, int length, AuditLimits limits, bool wide);
