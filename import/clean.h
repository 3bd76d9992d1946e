// Cleaning an entry's text, in two stages: on its code points before
// they are written in the data file's encoding, and on its lines in that
// encoding after.
#pragma once

#include <string>

#include "import/encoding.h"

// In place, line by line (LF between lines): every CR is dropped;
// backspaces overstrike as on a printer, so that the letters of
// _ BS x, x BS _ and x BS x, and of __ BS BS xy, are what stays (where
// two other characters meet, the later one); and every other control
// character but TAB and LF is dropped: the C0 controls, DEL and the C1
// controls. For a UTF-8 data file U+FEFF goes too: inside the text it
// would be a mark that shows nothing (code page 437 has no form for it,
// and it goes there later).
void clean_code_points(std::wstring* text, Encoding encoding);

// The lines of text (in encoding, LF between lines, no control byte but
// TAB and LF) as display lines, in out with LF between them: each |
// becomes the box line (179 in code page 437, U+2502 in UTF-8), which
// looks the same and is not a line break; tabs expand to spaces at stops
// every 8 columns (in UTF-8 the columns a terminal gives the text before
// them); trailing blanks go; blank lines at the start and the end go,
// those between stay as empty lines. out is empty when nothing is left.
void clean_lines(const std::string& text, Encoding encoding, std::string* out);
