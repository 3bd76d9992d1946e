// The entries of a collection as the input streams in: the fortune
// format (an entry ends at a line that is the delimiter alone, and a
// line that starts with the delimiter twice is a comment), or one entry
// a line. One entry is held at a time, and an entry held is never much
// longer than fortune_entry_cap bytes: one that goes on past it comes in
// pieces.
#pragma once

#include <cstddef>
#include <string>

#include "import/recode.h"

// Bytes of an entry held whole at most. An entry that could fit a
// screen is far shorter: the longest takes 1021 bytes in code page 437,
// which UTF-8 spells in at most four times as many, and what cleaning
// drops (CRs, trailing blanks, control characters) is seldom more than
// a few bytes a line.
constexpr size_t fortune_entry_cap = 64 * 1024;

// An input with a NUL among its first this many bytes is binary (the
// index files beside fortune collections are).
constexpr size_t fortune_binary_probe = 4096;

struct FortuneReader {
    int fd;
    char delimiter;
    bool one_per_line;
    Recoder* recoder;      // null: the input is read as it is
    std::string block;     // the input in hand (UTF-8 once recoded)
    std::string read_buffer;   // the bytes of a read, before recoding
    size_t at;             // the first byte of block not yet taken
    bool ended;            // the input has nothing more to give
    int error;             // errno of a failed read, or 0
    int state;             // where in a line the next byte stands
    int delimiter_crs;     // CRs after a delimiter that starts the line
    bool oversized;        // the entry in progress has gone past the cap
};

// What fortune_next gives.
struct FortuneEntry {
    std::string raw;   // the entry's lines as read: LF after each but maybe the last, CRs and all
    bool oversized;    // raw is a piece of an entry that went past the cap
    bool last_piece;   // with oversized: the entry ends with this piece
};

// Reads fd from where it stands, with recoder (or null) between it and
// the reader.
void fortune_start(FortuneReader* reader, int fd, char delimiter, bool one_per_line, Recoder* recoder);

// Reads the start of the input and tells whether it is binary. After a
// read error it says no, and fortune_next reports the error.
bool fortune_looks_binary(FortuneReader* reader);

enum FortuneStep {
    fortune_entry,    // entry holds an entry, or a piece of one
    fortune_end,      // the input has ended
    fortune_failed,   // a read failed; reader->error tells why
};

// Reads on to the end of the next entry, or of the next piece of an
// entry past the cap. Comment lines and the delimiter lines are not part
// of an entry; an empty entry (two delimiter lines in a row) is passed
// over.
FortuneStep fortune_next(FortuneReader* reader, FortuneEntry* entry);
