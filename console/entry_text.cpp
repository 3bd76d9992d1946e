#include "console/entry_text.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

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

size_t console_utf8_entry_text_glyphs(const char* bytes, size_t length, char* out)
{
    bool utf8 = console_locale_is_utf8();
    Utf8Columns line;
    utf8_columns_start(&line);
    size_t used = 0;
    for (size_t at = 0; at < length;) {
        Utf8Unit unit = utf8_next_unit(&line, bytes + at, length - at);
        used += static_cast<size_t>(entry_text_unit(unit, utf8, out + used));
        at += static_cast<size_t>(unit.length);
    }
    return used;
}

bool console_text_is_utf8()
{
    return console_locale_is_utf8();
}

int entry_text_unit(const Utf8Unit& unit, bool utf8, char* out)
{
    if (unit.shown >= 0 && unit.shown < 0x80)
        return entry_text_glyph(static_cast<unsigned char>(unit.shown), utf8, out);
    return render_unit(unit, utf8, out);
}

namespace {

// What a text on standard output is, for how a terminal is to see it.
enum ShownText {
    shown_cp437_entry,   // a byte at a time, as entry_text_glyph has it
    shown_utf8_entry,    // a unit at a time, as entry_text_unit has it
    shown_name,          // a unit at a time, as render_unit has it: no
                         // byte keeps a teletype meaning
};

// Writes text to standard output as a terminal is to see it.
void write_shown(const char* bytes, size_t length, ShownText text)
{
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
        if (text == shown_cp437_entry) {
            used += static_cast<size_t>(entry_text_glyph(static_cast<unsigned char>(bytes[at]), utf8, out + used));
            at++;
            continue;
        }
        Utf8Unit unit = utf8_next_unit(&line, bytes + at, length - at);
        used += static_cast<size_t>(text == shown_name ? render_unit(unit, utf8, out + used)
                                                       : entry_text_unit(unit, utf8, out + used));
        at += static_cast<size_t>(unit.length);
    }
    std::fwrite(out, 1, used, stdout);
}

// Entry text to standard output: as a terminal is to see it, or to a
// pipe or a file as it stands.
void write_entry_text(const char* bytes, size_t length, ShownText text)
{
    if (console_stdout_is_terminal())
        write_shown(bytes, length, text);
    else
        std::fwrite(bytes, 1, length, stdout);
}

} // namespace

void console_write_entry_text(const char* bytes, size_t length)
{
    write_entry_text(bytes, length, shown_cp437_entry);
}

void console_write_utf8_entry_text(const char* bytes, size_t length)
{
    write_entry_text(bytes, length, shown_utf8_entry);
}

void console_write_naming(const char* format, const char* name)
{
    const char* slot = std::strstr(format, "%s");
    if (slot == nullptr) {
        std::fputs(format, stdout);
        return;
    }
    std::fwrite(format, 1, static_cast<size_t>(slot - format), stdout);
    if (console_stdout_is_terminal())
        write_shown(name, std::strlen(name), shown_name);
    else
        std::fputs(name, stdout);
    std::fputs(slot + 2, stdout);
}
