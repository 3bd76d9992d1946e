#include "viewer/text_display.h"

#include <cstdio>

#include "console/console.h"
#include "console/entry_text.h"
#include "platform/ascii.h"
#include "viewer/entry.h"

namespace {

void write_entry_text(const char* bytes, size_t length, bool utf8)
{
    if (utf8)
        console_write_utf8_entry_text(bytes, length);
    else
        console_write_entry_text(bytes, length);
}

} // namespace

void show_entry_text(const char* day_name, const char* entry, bool utf8)
{
    std::printf("\n%s's Thought...\n\n", day_name);
    // A whole entry buffer and the closing line feed go to the console in
    // one piece, since standard output is unbuffered on a terminal.
    char chunk[entry_buffer_size];
    size_t used = 0;
    for (const char* p = entry; *p != '\0'; p++) {
        chunk[used++] = *p == '|' ? '\n' : *p;
        if (used == sizeof chunk) {
            write_entry_text(chunk, used, utf8);
            used = 0;
        }
    }
    chunk[used++] = '\n';
    write_entry_text(chunk, used, utf8);
}

ShownOutcome show_walk_prompt()
{
    std::printf("\n\nPress a key....  Q to quit");
    std::fflush(stdout);
    int key = read_key();
    std::printf("\n");
    if (key == key_end_of_input)
        return shown_input_ended;
    return ascii_upper(key) == 'Q' ? shown_quit : shown_next;
}
