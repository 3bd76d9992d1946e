// How the viewer ends.
#pragma once

// A normal end, the help screen, the version, and Q at the walk's
// prompt.
constexpr int viewer_exit_shown = 0;
// The data file cannot be opened, an entry is too large for the
// window, or standard output cannot be written.
constexpr int viewer_exit_cannot_show = 1;
// Today's date cannot be worked out.
constexpr int viewer_exit_no_day = 255;
