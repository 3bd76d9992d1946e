// Laying an entry's lines out as display lines that fit the screen.
#pragma once

#include <string>

#include "import/encoding.h"
#include "import/fit.h"

// Lays out the lines of text (in encoding, LF between lines, as
// clean_lines leaves them) as display lines joined by |, in out, each
// within its room: the first display line bound.first_line, the last
// one bound.last_line, those between bound.middle_line, counted as
// fit_entry_holds counts them.
//
// The text goes paragraph by paragraph (see paragraph.h); an empty line
// stays an empty display line. A paragraph whose lines all fit stays as
// it is. One that is too long only through its indentation loses the
// same number of leading blanks on every line, the fewest that make it
// fit. Otherwise prose is refilled: its words, joined by one blank (a
// hanging first line keeps the blanks after its first word; in UTF-8,
// two lines where the first ends or the second starts with a wide
// character are joined with nothing between them), flow into as few
// display lines as they fill, the first at the first line's indentation
// and the others at the rest's. Any other paragraph (verse, a list, a
// layout) keeps its line breaks, and each of its lines that is too long
// is wrapped by itself at its last blank that fits, going on at the
// rest's indentation; the blanks where it breaks go. In UTF-8 a line
// may also break next to a wide character (layout_flow). A word longer
// than a whole display line is cut, in UTF-8 never within a grapheme
// cluster. Where lines are refilled or wrapped, an indentation of more
// than half a middle display line is taken down to that half, on every
// line of the paragraph alike.
//
// Returns whether the entry fits: at most bound.lines display lines and
// bound.bytes bytes. out holds the display lines either way.
bool wrap_entry(const std::string& text, FitBound bound, Encoding encoding, std::string* out);
