#include "viewer/text_display.h"

#include <cstdio>

#include "console/console.h"
#include "console/entry_text.h"
#include "platform/ascii.h"
#include "viewer/entry.h"

void show_entry_text(const char* day_name, const char* entry)
{
    std::printf("\n%s's Thought...\n\n", day_name);
    // A whole entry buffer and the closing line feed go to the console in
    // one piece, since standard output is unbuffered on a terminal.
    char chunk[entry_buffer_size];
    size_t used = 0;
    for (const char* p = entry; *p != '\0'; p++) {
        chunk[used++] = *p == '|' ? '\n' : *p;
        if (used == sizeof chunk) {
            console_write_entry_text(chunk, used);
            used = 0;
        }
    }
    chunk[used++] = '\n';
    console_write_entry_text(chunk, used);
}

ShownOutcome show_walk_prompt()
{
    const char* const prompt = "Press a key....  Q to quit";
    std::printf("\n\n%s", prompt);
    std::fflush(stdout);
    int key = read_key_after_prompt(prompt);
    std::printf("\n");
    if (key == key_end_of_input)
        return shown_input_ended;
    return ascii_upper(key) == 'Q' ? shown_quit : shown_next;
}
