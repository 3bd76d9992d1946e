#include "viewer/text_display.h"

#include <cstdio>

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
