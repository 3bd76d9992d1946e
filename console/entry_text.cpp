#include "console/entry_text.h"

#include <cstdio>
#include <cstring>

#include "console/environment.h"
#include "console/render.h"
#include "platform/utf8.h"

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

void console_write_entry_text(const char* bytes, size_t length)
{
    if (!console_stdout_is_terminal()) {
        std::fwrite(bytes, 1, length, stdout);
        return;
    }
    bool utf8 = console_locale_is_utf8();
    // Room for a whole entry buffer of three-byte glyphs, so that one
    // entry goes to the terminal in one write.
    char out[4096];
    size_t used = 0;
    for (size_t i = 0; i < length; i++) {
        if (sizeof out - used < 3) {
            std::fwrite(out, 1, used, stdout);
            used = 0;
        }
        used += static_cast<size_t>(entry_text_glyph(static_cast<unsigned char>(bytes[i]), utf8, out + used));
    }
    std::fwrite(out, 1, used, stdout);
}

namespace {

// A name as a terminal is to see it, unit by unit.
void write_name_shown(const char* name, size_t length)
{
    bool utf8 = console_locale_is_utf8();
    char out[1024];
    size_t used = 0;
    Utf8Columns line;
    utf8_columns_start(&line);
    for (size_t at = 0; at < length;) {
        // A unit takes at most five bytes on the terminal.
        if (sizeof out - used < 5) {
            std::fwrite(out, 1, used, stdout);
            used = 0;
        }
        Utf8Unit unit = utf8_next_unit(&line, name + at, length - at);
        used += static_cast<size_t>(render_unit(unit, utf8, out + used));
        at += static_cast<size_t>(unit.length);
    }
    std::fwrite(out, 1, used, stdout);
}

} // namespace

void console_write_naming(const char* format, const char* name)
{
    const char* slot = std::strstr(format, "%s");
    if (slot == nullptr) {
        std::fputs(format, stdout);
        return;
    }
    std::fwrite(format, 1, static_cast<size_t>(slot - format), stdout);
    if (console_stdout_is_terminal())
        write_name_shown(name, std::strlen(name));
    else
        std::fputs(name, stdout);
    std::fputs(slot + 2, stdout);
}
