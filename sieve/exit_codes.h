// How the sorting tool ends.
#pragma once

// Every entry was written to one of the two outputs; the version.
constexpr int sieve_exit_sorted = 0;
// The help screen, a file that cannot be opened, and every failure.
constexpr int sieve_exit_refused = 255;
