// The entries of a collection as the input streams in: the fortune
// format (an entry ends at a line that is the delimiter alone, blanks
// after it allowed, and a line that starts with the delimiter twice is a
// comment), or one entry a line. One entry is held at a time, and an
// entry held is never much longer than fortune_entry_cap bytes: one that
// goes on past it comes in pieces.
//
// Lines end at LF, and also at U+2028 (LINE SEPARATOR) and U+2029
// (PARAGRAPH SEPARATOR, which ends a paragraph as well: it reads as a
// blank line); at CR in an input with no LF at its start, as old Mac
// files have it; and at NEL in an EBCDIC input. The reader hands on
// every line end as LF.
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
// index files beside fortune collections are). With --from, a NUL is a
// whole unit of the character set that is zero (two bytes in UTF-16).
constexpr size_t fortune_binary_probe = 4096;

// Bytes of text at the start of an input that tell how it is read: its
// line ends (no LF among them: CR ends lines) and, unless the reading is
// asked for, whether it is in the fortune format or one entry a line.
constexpr size_t fortune_look_ahead_size = 64 * 1024;

// How an input's entries are told apart.
enum FortuneReading {
    // As the start of the input shows: one entry a line when no line of
    // the look-ahead is a delimiter line and more than one holds text,
    // the fortune format otherwise.
    fortune_reading_found,
    fortune_reading_fortune,   // the fortune format
    fortune_reading_lines,     // one entry a line
};

struct FortuneReader {
    int fd;
    char delimiter;
    // As asked at the start; once the reader has looked ahead, the
    // reading it uses: fortune_reading_fortune or fortune_reading_lines.
    FortuneReading reading;
    bool reading_found;    // the reading was fortune_reading_found: the input's start decided it
    bool looked_ahead;
    bool binary;           // a NUL unit among the first fortune_binary_probe bytes
    bool cr_ends_lines;    // no LF in the look-ahead: an old Mac file
    bool nel_ends_lines;   // an EBCDIC input
    Recoder* recoder;      // null: the input is read as it is
    std::string block;     // the input in hand (UTF-8 once recoded)
    std::string read_buffer;   // the bytes of a read, before recoding
    size_t at;             // the first byte of block not yet taken
    size_t translated;     // block's bytes before this have every line end as LF
    size_t text_seen;      // bytes of text added to block so far, for the look-ahead
    bool lf_seen;          // an LF among the first fortune_look_ahead_size of them
    size_t lines_looked_at;       // the look-ahead's lines before this byte are looked at
    bool delimiter_line_seen;     // ... and one of them is a delimiter line
    int lines_with_text;          // ... and so many are not blank
    size_t unit;           // bytes of one unit of the input's character set
    size_t probed;         // bytes of the input looked at for a NUL unit
    size_t probe_zeros;    // zero bytes so far in the unit being looked at
    bool ended;            // the input has nothing more to give
    int error;             // errno of a failed read, or 0
    int state;             // where in a line the next byte stands
    std::string delimiter_blanks;   // blanks after a delimiter that starts the line
    bool oversized;        // the entry in progress has gone past the cap
};

// What fortune_next gives.
struct FortuneEntry {
    std::string raw;   // the entry's lines as read: LF after each but maybe the last, CRs and all
    bool oversized;    // raw is a piece of an entry that went past the cap
    bool last_piece;   // with oversized: the entry ends with this piece
};

// Reads fd from where it stands, with recoder (or null) between it and
// the reader, as reading says.
void fortune_start(FortuneReader* reader, int fd, char delimiter, FortuneReading reading, Recoder* recoder);

// Reads the start of the input, up to fortune_look_ahead bytes of it or
// less where that is enough, and settles how it is read (reader->reading
// and its line ends). Returns whether it is binary. After a read error
// it says no, and fortune_next reports the error. fortune_next looks
// ahead first when this has not been called.
bool fortune_look_ahead(FortuneReader* reader);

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
