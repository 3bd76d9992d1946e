// The paragraphs of an entry's lines (in the data file's encoding, LF
// between lines, no blank at a line's end, as clean_lines leaves them).
#pragma once

#include <cstddef>

#include "import/encoding.h"

// A run of non-empty lines whose lines after the first share one
// indentation. The first line may stand apart from the rest: indented
// further (a paragraph's indent), or hanging over them, the rest lined
// up under its second word (a list item, a question and its answer, a
// long attribution). A line that starts an item of a list (with *, -,
// +, 1. or a)), or whose first word is followed by three blanks or more
// (a label and its text, set in columns), never goes on a paragraph
// above it: it hangs over the lines lined up under its second word, or
// stands alone. A line indented less than the next one in any other way
// (a line and the attribution under it) is a paragraph of its own.
struct Paragraph {
    const char* start;     // its first line
    const char* end;       // just past its last line: the LF after it, or the end of the text
    int lines;
    size_t first_indent;   // the first line's blanks
    size_t rest_indent;    // the blanks of the lines after the first, or of those a hanging first line is
                           // continued on; the first's otherwise
    size_t hang;           // a hanging first line: the offset of its second word; 0 otherwise
};

// The paragraph that starts at line, the start of a non-empty line of
// text in encoding that ends at end.
Paragraph paragraph_at(const char* line, const char* end, Encoding encoding);

// The end of the line that starts at line: its LF, or end.
const char* paragraph_line_end(const char* line, const char* end);

// The blanks a line of text in encoding starts with; in UTF-8 not the
// last of them where a combining mark (or another character that joins
// the one before it) follows, since the blank it is drawn on shows as
// part of the text.
size_t paragraph_indent(const char* line, const char* line_end, Encoding encoding);

// Whether the paragraph reads as prose, written to a width rather than
// broken line by line: fewer than half of its lines before the last are
// shorter than half of room, leaving their indentation aside (the last
// line of prose runs out where the text does). A paragraph of one line
// is not: it has nothing to carry over into.
bool paragraph_is_prose(const Paragraph& paragraph, size_t room, Encoding encoding);
