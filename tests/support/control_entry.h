// An entry whose bytes, reaching a terminal raw, would turn its text red
// and set its window title: code page 437's é, an ESC [31m, an 8-bit
// CSI, a smiling face, a house, a TAB, a BEL and an OSC 0 title ended
// by BEL. Shown as the window shows it, none of it is a control.
#pragma once

#include <string>

const std::string control_entry = "caf\x82 \x1b[31mred \x9b\x01\x7f\ttab\a\x1b]0;data title\a end";

// The row a terminal shows for the entry written after prefix (ASCII),
// from column 1: glyphs under a UTF-8 locale, ASCII stand-ins
// otherwise (the e with acute as its plain letter). The TAB goes to the next multiple of 8 columns; the BELs
// take no column.
inline std::string control_entry_row(const std::string& prefix, bool utf8)
{
    std::string before_tab = utf8 ? "caf\xc3\xa9 \xe2\x86\x90[31mred \xc2\xa2\xe2\x98\xba\xe2\x8c\x82" : "cafe ?[31mred ???";
    size_t columns = prefix.size() + 17;
    std::string tab(8 - columns % 8, ' ');
    std::string arrow = utf8 ? "\xe2\x86\x90" : "?";
    return prefix + before_tab + tab + "tab" + arrow + "]0;data title end";
}
