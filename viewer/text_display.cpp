#include "viewer/text_display.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/entry_text.h"
#include "platform/ascii.h"
#include "viewer/entry.h"

namespace {

// Where the CR of the entry's CR LF line end stands among its length
// bytes, or length where it has none.
size_t line_end_cr(const char* entry, size_t length, bool cut_before_lf)
{
    if (length >= 2 && entry[length - 2] == '\r' && entry[length - 1] == '\n')
        return length - 2;
    if (cut_before_lf && length >= 1 && entry[length - 1] == '\r')
        return length - 1;
    return length;
}

void write_entry_text(const char* bytes, size_t length, bool utf8)
{
    if (utf8)
        console_write_utf8_entry_text(bytes, length);
    else
        console_write_entry_text(bytes, length);
}

} // namespace

void show_entry_text(const char* day_name, const char* entry, bool cut_before_lf, bool utf8)
{
    std::printf("\n%s's Thought...\n\n", day_name);
    size_t length = std::strlen(entry);
    size_t cr = line_end_cr(entry, length, cut_before_lf);
    // A whole entry buffer and the closing line feed go to the console in
    // one piece, since standard output is unbuffered on a terminal.
    char chunk[entry_buffer_size];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (i == cr)
            continue;
        chunk[used++] = entry[i] == '|' ? '\n' : entry[i];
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
    const char* const prompt = "Press a key....  Q to quit";
    std::printf("\n\n%s", prompt);
    std::fflush(stdout);
    int key = read_key_after_prompt(prompt);
    std::printf("\n");
    if (key == key_end_of_input)
        return shown_input_ended;
    return ascii_upper(key) == 'Q' ? shown_quit : shown_next;
}
