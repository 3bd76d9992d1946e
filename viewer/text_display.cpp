#include "viewer/text_display.h"

#include <cstdio>

#include "console/console.h"
#include "platform/ascii.h"

void show_entry_text(const char* day_name, const char* entry)
{
    std::printf("\n%s's Thought...\n\n", day_name);
    // The entry goes out in a few large writes, not a byte at a time,
    // since standard output is unbuffered on a terminal.
    char chunk[256];
    size_t used = 0;
    for (const char* p = entry; *p != '\0'; p++) {
        chunk[used++] = *p == '|' ? '\n' : *p;
        if (used == sizeof chunk) {
            std::fwrite(chunk, 1, used, stdout);
            used = 0;
        }
    }
    chunk[used++] = '\n';
    std::fwrite(chunk, 1, used, stdout);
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
