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

int entry_text_unit(const Utf8Unit& unit, bool utf8, char* out)
{
    if (unit.shown >= 0 && unit.shown < 0x80)
        return entry_text_glyph(static_cast<unsigned char>(unit.shown), utf8, out);
    return render_unit(unit, utf8, out);
}

namespace {

// Entry text to standard output, each byte (or, for the text of a UTF-8
// data file, each unit) as a terminal is to be sent it.
void write_entry_text(const char* bytes, size_t length, bool utf8_text)
{
    if (!console_stdout_is_terminal()) {
        std::fwrite(bytes, 1, length, stdout);
        return;
    }
    bool utf8 = console_locale_is_utf8();
    // No unit is sent more than three bytes for each of its own (one of
    // one or two bytes at most three, one of three four, one of four
    // five), so a whole entry buffer goes to the terminal in one write.
    char out[4096];
    size_t used = 0;
    Utf8Columns line;
    utf8_columns_start(&line);
    for (size_t at = 0; at < length;) {
        if (sizeof out - used < 5) {
            std::fwrite(out, 1, used, stdout);
            used = 0;
        }
        if (!utf8_text) {
            used += static_cast<size_t>(entry_text_glyph(static_cast<unsigned char>(bytes[at]), utf8, out + used));
            at++;
            continue;
        }
        Utf8Unit unit = utf8_next_unit(&line, bytes + at, length - at);
        used += static_cast<size_t>(entry_text_unit(unit, utf8, out + used));
        at += static_cast<size_t>(unit.length);
    }
    std::fwrite(out, 1, used, stdout);
}

} // namespace

void console_write_entry_text(const char* bytes, size_t length)
{
    write_entry_text(bytes, length, false);
}

void console_write_utf8_entry_text(const char* bytes, size_t length)
{
    write_entry_text(bytes, length, true);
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
