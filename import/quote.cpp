#include "import/quote.h"

#include <cstring>
#include <unictype.h>

#include "console/entry_text.h"
#include "platform/utf8.h"

namespace {

// One character of the name, or one byte that is none.
struct NameUnit {
    size_t length;
    bool printable;
    bool forces_quotes;   // the name must be quoted
    bool quote_compatible;   // a double-quoted name may hold it as it is
};

// Bytes a shell takes as something more than a letter of a word.
bool is_shell_special(char c)
{
    return c != '\0' && std::strchr("!\"$&()*;<=>[^`|?\\", c) != nullptr;
}

NameUnit unit_at(const char* name, size_t at, size_t length, bool utf8)
{
    unsigned char c = static_cast<unsigned char>(name[at]);
    if (c >= 0x80) {
        NameUnit unit = {1, false, true, false};
        if (!utf8)
            return unit;
        Utf8Sequence s = utf8_decode(reinterpret_cast<const unsigned char*>(name + at), length - at);
        unit.length = static_cast<size_t>(s.length);
        unit.printable = s.code != utf8_ill_formed && uc_is_print(static_cast<ucs4_t>(s.code));
        unit.forces_quotes = !unit.printable;
        unit.quote_compatible = unit.printable;
        return unit;
    }
    if (c < 0x20 || c == 0x7F)
        return {1, false, true, false};
    // # and ~ begin something of their own only at a word's start, { and
    // } only alone.
    if (c == '#' || c == '~')
        return {1, true, at == 0, at == 0};
    if (c == '{' || c == '}')
        return {1, true, length == 1, length == 1};
    if (c == ' ' || c == '\'')
        return {1, true, true, true};
    if (is_shell_special(static_cast<char>(c)))
        return {1, true, true, false};
    return {1, true, false, true};
}

// The escape of a byte that cannot be shown: its letter, or its value
// in octal.
void append_escape(unsigned char c, std::string* out)
{
    const char* letters = "\a\b\f\n\r\t\v";
    const char* found = c != 0 ? std::strchr(letters, c) : nullptr;
    out->push_back('\\');
    if (found != nullptr) {
        out->push_back("abfnrtv"[found - letters]);
        return;
    }
    out->push_back(static_cast<char>('0' + (c >> 6)));
    out->push_back(static_cast<char>('0' + ((c >> 3) & 7)));
    out->push_back(static_cast<char>('0' + (c & 7)));
}

} // namespace

std::string import_quoted_name_in(const char* name, bool utf8)
{
    const size_t length = std::strlen(name);
    bool quoted = length == 0;
    bool single_quote = false;
    bool compatible = true;
    for (size_t at = 0; at < length;) {
        NameUnit unit = unit_at(name, at, length, utf8);
        quoted = quoted || unit.forces_quotes;
        single_quote = single_quote || name[at] == '\'';
        compatible = compatible && unit.quote_compatible;
        at += unit.length;
    }
    if (!quoted)
        return name;
    if (single_quote && compatible)
        return std::string("\"") + name + "\"";
    std::string out = "'";
    bool in_escapes = false;   // within $'...'
    for (size_t at = 0; at < length;) {
        NameUnit unit = unit_at(name, at, length, utf8);
        if (!unit.printable) {
            if (!in_escapes)
                out += "'$'";
            in_escapes = true;
            for (size_t i = 0; i < unit.length; i++)
                append_escape(static_cast<unsigned char>(name[at + i]), &out);
        } else if (name[at] == '\'') {
            out += "'\\''";
            in_escapes = false;
        } else {
            if (in_escapes)
                out += "''";
            in_escapes = false;
            out.append(name + at, unit.length);
        }
        at += unit.length;
    }
    out += "'";
    return out;
}

std::string import_quoted_name(const char* name)
{
    return import_quoted_name_in(name, console_text_is_utf8());
}
