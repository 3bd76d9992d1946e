#include "import/breaks.h"

#include <unigbrk.h>
#include <unilbrk.h>

#include "platform/utf8.h"

void breaks_find(const char* text, size_t length, LineBreaks* breaks)
{
    std::string& flags = breaks->flags;
    flags.assign(length, '\0');
    if (length == 0)
        return;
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
