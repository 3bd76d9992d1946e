// The room an entry has on a screen of a given size: the one bound that
// the viewer's window, the sorting tool and the checking tool all accept
// there. Every entry the import tool writes keeps within it.
#pragma once

#include <cstddef>

#include "import/encoding.h"

// The screens a data file can be made for. Below 40 columns the longest
// title (Wednesday's, 24 characters) no longer fits a window with room
// for an entry; below 12 rows a window holds too few lines to be of use.
constexpr int fit_min_width = 40;
constexpr int fit_min_height = 12;
constexpr int fit_max_size = 255;
// The size terminals open at on Linux. An entry that fits a screen fits
// every screen that is as large or larger.
constexpr int fit_default_width = 80;
constexpr int fit_default_height = 24;

// On a screen of W x H:
// - first_line, W - 9: the window's span (the longest run plus six
//   blanks of indent) must leave two columns free;
// - middle_line, W - 10: the sorting tool counts the bar that opens a
//   display line as one of its characters, and wants its runs below
//   W - 8;
// - last_line, W - 12: the viewer counts the CR, LF and NUL after the
//   last display line as part of it;
// - lines, H - 8: the window's depth, four rows plus one a line, must
//   leave four rows free;
// - bytes, 1021: the viewer reads 1023 bytes of a line at most, and its
//   CR LF must be among them; the checking tool reads 1023-byte pieces.
// At 80 x 24: 71, 70, 68, 16 and 1021. A display line's characters are
// its bytes in code page 437, and in UTF-8 the columns a terminal gives
// it (platform/utf8.h), which never exceed its bytes; the bytes of the
// whole entry are bytes in either.
struct FitBound {
    int first_line;    // characters of the first display line, when more follow
    int middle_line;   // characters of each display line between the first and the last
    int last_line;     // characters of the last display line, or of the only one
    int lines;         // display lines
    int bytes;         // bytes of the whole entry, bars included, line end not
};

// The bound on a width x height screen (within the sizes above).
FitBound fit_bound(int width, int height);

// Whether text, display lines joined by | in encoding, with no line end,
// keeps within bound: in its display lines and in its bytes, both.
bool fit_entry_holds(const char* text, size_t length, FitBound bound, Encoding encoding);
