// The viewer's help screen and version.
#pragma once

// Writes the help screen to standard output and ends the process with
// exit code 0.
[[noreturn]] void viewer_show_help();

// Writes the --version line to standard output and ends the process
// with exit code 0.
[[noreturn]] void viewer_show_version();
