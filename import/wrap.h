// Laying an entry's lines out as display lines that fit the screen.
#pragma once

#include <string>

#include "import/fit.h"

// Lays out the lines of text (code page 437, LF between lines, as
// clean_lines leaves them) as display lines joined by |, in out, each
// within its limit: the first display line bound.first_line, the last
// one bound.last_line, those between bound.middle_line.
//
// A line longer than its limit is wrapped at the last blank that lets a
// display line fit; a word longer than a whole display line is cut. The
// display lines a line is wrapped into keep its indentation when that
// takes at most half of one. A line whose indentation alone makes it
// too long has its indentation shortened instead. Blanks where a line
// is wrapped go.
//
// Returns whether the entry fits: at most bound.lines display lines and
// bound.bytes bytes. out holds the display lines either way.
bool wrap_entry(const std::string& text, FitBound bound, std::string* out);
