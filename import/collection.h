// One input read as a collection into a run's outputs: each entry
// converted and written to the data file, or to the rejects when it is
// too large for the screen.
#pragma once

#include "import/run.h"

// What reading one input found, for the notes about it.
struct CollectionNotes {
    bool binary;              // a NUL among its first bytes: skipped, nothing read
    long long windows_1252;   // entries not valid UTF-8, read as Windows-1252
    long invalid;             // with --from: bytes not in its character set
};

// Reads the input on fd from where it stands to its end, as the run's
// arguments say (the delimiter, --lines, --from, the screen), and adds
// what it read to run->totals. Every entry that fits goes to the data
// file, every one too large to the rejects when they are open. A read
// or a write that fails ends the run (import_fail), with name, the
// input's name in messages, in its message. The run's outputs and
// conversions must be open.
CollectionNotes import_read_collection(ImportRun* run, const char* name, int fd);
