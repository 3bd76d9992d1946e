#include "console/entry_text.h"

#include <cstdio>
#include <unistd.h>

#include "console/environment.h"
#include "console/render.h"

int entry_text_glyph(unsigned char byte, bool utf8, char* out)
{
    switch (byte) {
    case '\a':
    case '\b':
    case '\t':
    case '\n':
    case '\r':
        out[0] = static_cast<char>(byte);
        return 1;
    default:
        return render_glyph(byte, utf8, out);
    }
}

bool console_is_terminal(int fd)
{
    return fd == STDOUT_FILENO ? console_stdout_is_terminal() : isatty(fd) != 0;
}

size_t console_entry_text_glyphs(const char* bytes, size_t length, char* out)
{
    bool utf8 = console_locale_is_utf8();
    size_t used = 0;
    for (size_t i = 0; i < length; i++)
        used += static_cast<size_t>(entry_text_glyph(static_cast<unsigned char>(bytes[i]), utf8, out + used));
    return used;
}

bool console_text_is_utf8()
{
    return console_locale_is_utf8();
}

void console_write_entry_text(const char* bytes, size_t length)
{
    if (!console_stdout_is_terminal()) {
        std::fwrite(bytes, 1, length, stdout);
        return;
    }
    // Room for a whole entry buffer of three-byte glyphs, so that one
    // entry goes to the terminal in one write.
    char out[4096];
    constexpr size_t bytes_at_once = sizeof out / 3;
    size_t done = 0;
    do {
        size_t count = length - done < bytes_at_once ? length - done : bytes_at_once;
        std::fwrite(out, 1, console_entry_text_glyphs(bytes + done, count, out), stdout);
        done += count;
    } while (done < length);
}
