// Where a line of UTF-8 text may end a display line: its grapheme
// clusters (libunistring's u8_grapheme_breaks over the whole line, which
// keeps emoji sequences joined by U+200D and flags whole) and the line
// break opportunities of u8_possible_linebreaks (for the encoding
// "UTF-8", never the locale's), which the layout takes next to a wide
// character, so that Chinese and Japanese break between characters and
// keep their punctuation. Found only for a line too long to stand as it
// is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What is known of the place before each byte of the line.
enum BreakFlag : unsigned char {
    break_cluster = 1,       // a grapheme cluster starts at this byte
    break_wide = 2,          // the cluster that starts here takes two columns or more
    break_after_wide = 4,    // the cluster that ends just before this byte does
    break_possible = 8,      // u8_possible_linebreaks allows a break before this byte
};

struct LineBreaks {
    std::string flags;   // BreakFlag bits, one byte for each byte of the line
};

// Finds the clusters and break opportunities of text, length bytes of
// well-formed UTF-8 with no line end, into breaks. A text of which every
// character stands alone (breaks_stands_alone), as most alphabetic text
// does, has a cluster at each character and none wide: that is all it
// finds there, without asking libunistring about the line.
void breaks_find(const char* text, size_t length, LineBreaks* breaks);

// Whether the character code (a Unicode scalar value) is a grapheme
// cluster of its own wherever it stands among such characters and takes
// one column by the shared measure wherever it stands on a line: ASCII
// but its controls, and a character whose cluster break property in
// libunistring is Other or Control and that counts exactly 1 even at a
// line's start (so no mark, joiner, regional indicator, Hangul jamo or
// prepended character, and nothing zero-width or wide).
bool breaks_stands_alone(int32_t code);

// Whether a grapheme cluster starts at text[at] (or at is the end).
inline bool breaks_cluster_at(const LineBreaks& breaks, size_t at)
{
    return at >= breaks.flags.size() || (breaks.flags[at] & break_cluster) != 0;
}

// Whether a display line may end before text[at] with nothing dropped:
// a cluster starts there, u8_possible_linebreaks allows it, and the
// cluster before or after is wide. Between two narrow characters a line
// breaks only at blanks.
inline bool breaks_wide_break_at(const LineBreaks& breaks, size_t at)
{
    if (at == 0 || at >= breaks.flags.size())
        return false;
    unsigned f = static_cast<unsigned char>(breaks.flags[at]);
    return (f & break_cluster) && (f & break_possible) && (f & (break_wide | break_after_wide));
}
