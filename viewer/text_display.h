// The viewer's plain-text display on standard output: an entry, and the
// prompt that follows each entry of the walk.
#pragma once

#include "viewer/shown.h"

// Writes the title line with the day's name, then the entry with each
// | as a line feed and its own line end as it stands, then a line feed.
// utf8: the entry comes from a UTF-8 data file, and a terminal is sent
// its characters (console_write_utf8_entry_text) rather than a glyph
// for each byte.
void show_entry_text(const char* day_name, const char* entry, bool utf8);

// Writes the walk's prompt, takes one key and ends the line: shown_quit
// for Q or q, shown_input_ended when the keys have run out, shown_next
// for any other key.
ShownOutcome show_walk_prompt();
