#include "import/breaks.h"

#include <unigbrk.h>
#include <unilbrk.h>

#include "platform/utf8.h"

namespace {

// The answers of breaks_stands_alone, for the characters met last: a
// slot holds a code point shifted left by one and the answer in the low
// bit; 0 stands for nothing asked (U+0000 is never asked about).
constexpr int alone_memo_slots = 1024;
uint32_t alone_memo[alone_memo_slots];

bool stands_alone_now(int32_t code)
{
    if (code < 0x80)
        return code >= 0x20 && code != 0x7F;
    int property = uc_graphemeclusterbreak_property(static_cast<ucs4_t>(code));
    if (property != GBP_OTHER && property != GBP_CONTROL)
        return false;
    char bytes[4];
    int length = utf8_encode(code, bytes);
    Utf8Columns line;
    utf8_columns_start(&line);
    Utf8Unit unit = utf8_next_unit(&line, bytes, static_cast<size_t>(length));
    return unit.length == length && unit.columns == 1 && !unit.own_cell && unit.shown == code;
}

// Marks a cluster at each character of text and returns true, when every
// character stands alone; returns false at the first that does not.
bool find_alone(const char* text, size_t length, std::string* flags)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; at < length;) {
        if (bytes[at] < 0x80) {
            if (!breaks_stands_alone(bytes[at]))
                return false;
            (*flags)[at++] = static_cast<char>(break_cluster);
            continue;
        }
        Utf8Sequence s = utf8_decode(bytes + at, length - at);
        if (s.code == utf8_ill_formed || !breaks_stands_alone(s.code))
            return false;
        (*flags)[at] = static_cast<char>(break_cluster);
        at += static_cast<size_t>(s.length);
    }
    return true;
}

} // namespace

bool breaks_stands_alone(int32_t code)
{
    if (code < 0x80)
        return code >= 0x20 && code != 0x7F;
    auto value = static_cast<uint32_t>(code);
    uint32_t& slot = alone_memo[value % alone_memo_slots];
    if (slot >> 1 != value)
        slot = value << 1 | (stands_alone_now(code) ? 1u : 0u);
    return (slot & 1) != 0;
}

void breaks_find(const char* text, size_t length, LineBreaks* breaks)
{
    std::string& flags = breaks->flags;
    flags.assign(length, '\0');
    if (length == 0 || find_alone(text, length, &flags))
        return;
    flags.assign(length, '\0');
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    // The clusters first, in flags; the opportunities beside them.
    u8_grapheme_breaks(bytes, length, &flags[0]);
    std::string possible(length, '\0');
    u8_possible_linebreaks(bytes, length, "UTF-8", &possible[0]);
    // Each cluster's columns, as the line measures them where it stands.
    Utf8Columns line;
    utf8_columns_start(&line);
    size_t cluster = 0;
    uint64_t columns = 0;
    bool previous_wide = false;
    for (size_t at = 0; at <= length;) {
        if (at == 0 || at == length || flags[at] != 0) {
            if (at > 0) {
                bool wide = columns >= 2;
                flags[cluster] = static_cast<char>(flags[cluster] | (wide ? break_wide : 0));
                previous_wide = wide;
            }
            if (at == length)
                break;
            unsigned char f = break_cluster;
            if (previous_wide && at > 0)
                f |= break_after_wide;
            if (possible[at] == UC_BREAK_POSSIBLE)
                f |= break_possible;
            flags[at] = static_cast<char>(f);
            cluster = at;
            columns = 0;
        }
        Utf8Unit unit = utf8_next_unit(&line, text + at, length - at);
        columns += static_cast<uint64_t>(unit.columns);
        // The bytes within a character start no cluster.
        for (int i = 1; i < unit.length; i++)
            flags[at + static_cast<size_t>(i)] = 0;
        at += static_cast<size_t>(unit.length);
    }
}
