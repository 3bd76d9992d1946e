// One input read as a collection into a run's outputs: each entry
// converted and written to the data file, or to the rejects when it is
// too large for the screen.
#pragma once

#include "import/run.h"

// What reading one input found, for the notes about it.
struct CollectionNotes {
    bool binary;              // a NUL among its first bytes: skipped, nothing read
    bool utf16_mark;          // binary, and it starts with a UTF-16 byte-order mark
    FortuneReading reading;   // how its entries were told apart: fortune_reading_fortune or _lines
    bool reading_found;       // the input's start decided that, as reading asked
    long long windows_1252;   // entries not valid UTF-8, read as Windows-1252
    long invalid;             // with --from: bytes not in its character set
};

// How one input is read.
enum CollectionFormat {
    // As the run's arguments say: the delimiter, --fortune or --lines
    // (or as the input's start shows), --from.
    collection_as_given,
    // As a data file: one entry a line, | as the line break, code page
    // 437 unless it starts with the UTF-8 mark. For an input that is the
    // data file being written, so that a collection can be added to.
    collection_data_file,
};

// Reads the input on fd from where it stands to its end, in format on
// the run's screen, and adds what it read to run->totals; once its start
// is read, run->reader.reading holds how it is read. Every entry that
// fits goes to the data file, in run->encoding (after the mark, while
// run->mark_due), every one too large to the rejects when they are
// open. A read or a write that fails ends the run
// (import_fail), with name, the input's name as messages show it, in its
// message. The run's outputs and conversions must be open. A data file
// must be a regular file.
CollectionNotes import_read_collection(ImportRun* run, const char* name, int fd,
                                       CollectionFormat format = collection_as_given);
