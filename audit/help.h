// The checking tool's help screen and version.
#pragma once

// Writes the help screen, with the screen's size in its last text line,
// and ends the process with exit code 255.
[[noreturn]] void audit_show_help();

// Writes the --version line to standard output and ends the process
// with exit code 0.
[[noreturn]] void audit_show_version();
