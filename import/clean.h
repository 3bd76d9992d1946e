// Cleaning an entry's text, in two stages: on its code points before
// they go to code page 437, and on its lines in code page 437 after.
#pragma once

#include <string>

// In place, line by line (LF between lines): every CR is dropped;
// backspaces overstrike as on a printer, so that the letters of
// _ BS x, x BS _ and x BS x, and of __ BS BS xy, are what stays (where
// two other characters meet, the later one); and every other control
// character but TAB and LF is dropped: the C0 controls, DEL and the C1
// controls.
void clean_code_points(std::wstring* text);

// The lines of text (code page 437, LF between lines, no control byte
// but TAB and LF) as display lines, in out with LF between them: each |
// becomes the box line (179), which looks the same and is not a line
// break; tabs expand to spaces at stops every 8 columns; trailing blanks
// go; blank lines at the start and the end go, those between stay as
// empty lines. out is empty when nothing is left.
void clean_lines(const std::string& text, std::string* out);
