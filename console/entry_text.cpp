#include "console/entry_text.h"

#include <cstdio>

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

int entry_text_unit(const Utf8Unit& unit, bool utf8, char* out)
{
    if (unit.shown >= 0 && unit.shown < 0x80)
        return entry_text_glyph(static_cast<unsigned char>(unit.shown), utf8, out);
    return render_unit(unit, utf8, out);
}

void console_write_utf8_entry_text(const char* bytes, size_t length)
{
    if (!console_stdout_is_terminal()) {
        std::fwrite(bytes, 1, length, stdout);
        return;
    }
    bool utf8 = console_locale_is_utf8();
    // As above: no unit is sent more than three bytes for each of its
    // own, so a whole entry buffer goes in one write.
    char out[4096];
    size_t used = 0;
    Utf8Columns line;
    utf8_columns_start(&line);
    for (size_t at = 0; at < length;) {
        if (sizeof out - used < 5) {
            std::fwrite(out, 1, used, stdout);
            used = 0;
        }
        Utf8Unit unit = utf8_next_unit(&line, bytes + at, length - at);
        used += static_cast<size_t>(entry_text_unit(unit, utf8, out + used));
        at += static_cast<size_t>(unit.length);
    }
    std::fwrite(out, 1, used, stdout);
}
