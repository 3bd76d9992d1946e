// How wide text shows on a display line, and where a line of it may
// break between words: the one place the layout asks either. In code
// page 437 every byte takes one column; in UTF-8 a display line takes
// the columns a terminal gives it (platform/utf8.h), and ASCII text one
// a byte there too. A line breaks at blanks: a word is a run of anything
// but blanks and line ends (next to a wide character a UTF-8 line may
// break between characters too: breaks.h).
#pragma once

#include <cstddef>

#include "import/encoding.h"
#include "platform/utf8.h"

// Whether c stands between words.
inline bool words_is_space(char c)
{
    return c == ' ' || c == '\n';
}

// The columns that length bytes of text take as a display line, or as
// the start of one.
inline size_t words_width(Encoding encoding, const char* text, size_t length)
{
    return encoding == encoding_cp437 ? length : static_cast<size_t>(utf8_line_columns(text, length));
}

// Whether length bytes of text, as a display line, take at most columns
// columns; measured only as far as it must be.
inline bool words_fit_in(Encoding encoding, const char* text, size_t length, size_t columns)
{
    return length <= columns || (encoding == encoding_utf8 && utf8_line_fits(text, length, columns));
}

// How many bytes from the start of a text of length bytes, each a
// column, take at most columns columns; at least one, so that a line
// too narrow for a word still takes a piece of it.
inline size_t words_fit(size_t length, size_t columns)
{
    size_t bytes = columns < length ? columns : length;
    return bytes > 0 || length == 0 ? bytes : 1;
}

// The end of the word (or of the rest of one) that starts at text[at].
inline size_t words_end(const char* text, size_t length, size_t at)
{
    while (at < length && !words_is_space(text[at]))
        at++;
    return at;
}

// The start of the first word at or after text[at], or length.
inline size_t words_skip_space(const char* text, size_t length, size_t at)
{
    while (at < length && words_is_space(text[at]))
        at++;
    return at;
}

// Whether the first character of a UTF-8 line (length bytes) is wide:
// a terminal gives it two columns.
bool words_starts_wide(const char* text, size_t length);

// Whether the last character that takes a column in a UTF-8 line
// (length bytes) is wide; a combining mark after it leaves it last.
bool words_ends_wide(const char* text, size_t length);
