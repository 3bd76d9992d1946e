// The sorting tool's help screen and version.
#pragma once

// Writes the help screen to standard output and ends the process with
// exit code 255.
[[noreturn]] void sieve_show_help();

// Writes the --version line to standard output and ends the process
// with exit code 0.
[[noreturn]] void sieve_show_version();
