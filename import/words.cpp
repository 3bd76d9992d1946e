#include "import/words.h"

#include <cstring>

bool words_starts_wide(const char* text, size_t length)
{
    if (length == 0 || static_cast<unsigned char>(text[0]) < 0x80)
        return false;
    Utf8Columns line;
    utf8_columns_start(&line);
    return utf8_next_unit(&line, text, length).columns == 2;
}

bool words_ends_wide(const char* text, size_t length)
{
    if (length == 0 || static_cast<unsigned char>(text[length - 1]) < 0x80)
        return false;
    // The last word is measured as it stands after a blank; a blank is
    // never part of a character, and nothing before it changes how the
    // characters after it count.
    const void* blank = memrchr(text, ' ', length);
    size_t at = blank ? static_cast<size_t>(static_cast<const char*>(blank) - text) : 0;
    Utf8Columns line;
    utf8_columns_start(&line);
    int last = 0;
    while (at < length) {
        Utf8Unit unit = utf8_next_unit(&line, text + at, length - at);
        if (unit.columns > 0)
            last = unit.columns;
        at += static_cast<size_t>(unit.length);
    }
    return last == 2;
}
