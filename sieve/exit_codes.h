// How the sorting tool ends.
#pragma once

constexpr int exit_sorted = 0;
// The help screen, a file that cannot be opened, and every failure.
constexpr int exit_refused = 255;
