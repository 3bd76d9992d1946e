// The viewer's output on standard output: the plain-text display of an
// entry and the help screen.
#pragma once

// Writes the title line with the day's name, then the entry with each
// | as a line feed and its own line end as it stands, then a line feed.
void show_entry_text(const char* day_name, const char* entry);

// Writes the help screen and ends the program with exit code 0.
[[noreturn]] void show_help();
