// How wide text shows on a display line, and where a line of it may
// break: the one place the layout asks either, so that text measured
// in other units (characters of several bytes, wide ones) changes only
// here. In code page 437 every byte takes one column, and a line breaks
// at blanks: a word is a run of anything but blanks and line ends.
#pragma once

#include <cstddef>

// Whether c stands between words.
inline bool words_is_space(char c)
{
    return c == ' ' || c == '\n';
}

// The columns that length bytes of text take.
inline size_t words_width(const char* text, size_t length)
{
    (void)text;
    return length;
}

// How many bytes from the start of text (length bytes) take at most
// columns columns; at least one character, so that a line too narrow
// for a word still takes a piece of it.
inline size_t words_fit(const char* text, size_t length, size_t columns)
{
    (void)text;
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
