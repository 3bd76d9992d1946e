// One entry as read, through every rule of the import: characters,
// cleaning and the fit to the screen.
#pragma once

#include <string>

#include "import/charset.h"
#include "import/encoding.h"
#include "import/fit.h"

enum ConvertOutcome {
    convert_empty,       // nothing but blanks: not an entry
    convert_fits,        // entry.text is a data file's entry
    convert_too_large,   // even wrapped, too many display lines or bytes
};

// An entry made a data file's entry. Kept from one entry to the next,
// so that the room of its text and working text is used again.
struct ConvertedEntry {
    std::string text;       // display lines joined by |, without a line end
    CharsetRead read_as;    // how the bytes were read
    long no_form;           // characters that became ? (code page 437 only)
    // The stages on the way, for convert_entry alone.
    std::wstring code_points;
    std::string encoded;    // the code points in the data file's encoding
    std::string lines;
};

// Turns raw, an entry's lines as read (LF after each but maybe the last,
// CRs and all), into the entry of a data file in encoding on the screen
// that bound is for. The characters are read with charset_decode, then
// cleaned with clean_code_points, written in encoding (code page 437
// with transliteration, or UTF-8 as they are), laid out by clean_lines
// and wrap_entry. With bars_split_lines (one entry per line), each | of
// raw starts a new line. It keeps nothing of its own: all it changes is
// charsets and entry.
ConvertOutcome convert_entry(Charsets* charsets, const std::string& raw, bool bars_split_lines, FitBound bound,
                             Encoding encoding, ConvertedEntry* entry);
