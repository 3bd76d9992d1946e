// The sorting tool's help screen.
#pragma once

// Writes the help screen to standard output and ends the process with
// exit code 255.
[[noreturn]] void sieve_show_help();
