// The viewer's plain-text display on standard output: an entry, and the
// prompt that follows each entry of the walk.
#pragma once

#include "viewer/shown.h"

// Writes the title line with the day's name, then the entry with each
// | as a line feed and its line end as a LF alone, then a line feed.
// The CR of a CR LF line end is the file's, not text, and is left out:
// the one in front of the entry's final LF, and its last byte where
// cut_before_lf says the read stopped between the two. Every other CR
// is written as it stands. utf8: the entry comes from a UTF-8 data
// file, and a terminal is sent its characters
// (console_write_utf8_entry_text) rather than a glyph for each byte.
void show_entry_text(const char* day_name, const char* entry, bool cut_before_lf, bool utf8);

// Writes the walk's prompt, takes one key and ends the line: shown_quit
// for Q or q, shown_input_ended when the keys have run out, shown_next
// for any other key.
ShownOutcome show_walk_prompt();
