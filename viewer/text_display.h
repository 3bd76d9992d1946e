// The viewer's plain-text display of an entry on standard output.
#pragma once

// Writes the title line with the day's name, then the entry with each
// | as a line feed and its own line end as it stands, then a line feed.
void show_entry_text(const char* day_name, const char* entry);
