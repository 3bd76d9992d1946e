// How the checking tool ends.
#pragma once

// The whole file was read and the closing message written, whether or
// not entries were listed; the version.
constexpr int audit_exit_checked = 0;
// The help screen, asked for or after a file that cannot be opened, and
// a file that cannot be read to its end.
constexpr int audit_exit_refused = 255;
