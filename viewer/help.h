// The viewer's help screen.
#pragma once

// Writes the help screen to standard output and ends the process with
// exit code 0.
[[noreturn]] void viewer_show_help();
