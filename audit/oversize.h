// Whether an entry is too wide or too tall for a window on the screen,
// by the checking tool's own measure.
#pragma once

#include <cstdint>

#include "console/screen_size.h"

// The line buffer, and the longest read a text reader makes into it.
constexpr int audit_line_buffer_size = 1024;
constexpr int audit_read_size = audit_line_buffer_size - 1;

// The longest display line and the most display lines an entry may
// have: the screen width less 8 and the height less 6, as signed
// numbers (72 and 19 on an 80 x 25 screen; below zero on a tiny one).
struct AuditLimits {
    int16_t width_limit;
    int16_t height_limit;
};

AuditLimits audit_limits(ScreenSize screen);

// Measures text up to its NUL (at most audit_line_buffer_size bytes are
// looked at): each | ends a display line, every display line but the
// last counts its own bytes without the bars, and the last one counts
// everything after the last bar, the entry's LF included. An entry
// with k bars has k + 1 display lines, empty ones included. Oversized
// when the longest display line is longer than width_limit or there are
// more display lines than height_limit.
bool entry_is_oversized(const char* text, AuditLimits limits);

// The same measure for the text of a UTF-8 data file: each display line
// counts its columns on a terminal (platform/utf8.h), measured from its
// own start, so that a piece of a long line starts a display line too
// and a sequence cut at either end of the text counts as ill-formed.
// Columns never exceed bytes, so whatever entry_is_oversized passes
// this passes too.
bool entry_is_oversized_utf8(const char* text, AuditLimits limits);
