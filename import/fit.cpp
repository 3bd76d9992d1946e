/*
 * Works out an entry's limits from the screen's size, then walks the entry bar by bar to hold each
 * display line, the number of lines and the total bytes against them.
 */
#include "import/fit.h"

#include <cstring>

#include "platform/utf8.h"

namespace {

constexpr int entry_bytes = 1021;

} // namespace

FitBound fit_bound(int width, int height)
{
    return FitBound{width - 9, width - 10, width - 12, height - 8, entry_bytes};
}

bool fit_entry_holds(const char* text, size_t length, FitBound bound, Encoding encoding)
{
    if (length > static_cast<size_t>(bound.bytes))
        return false;
    int lines = 0;
    size_t start = 0;
    for (;;) {
        const void* bar = std::memchr(text + start, '|', length - start);
        size_t end = bar ? static_cast<size_t>(static_cast<const char*>(bar) - text) : length;
        size_t bytes = end - start;
        lines++;
        // The last line is tested for first, so an only line gets last_line: at 80 x 24 it may
        // have 68 characters, not 71.
        size_t limit = static_cast<size_t>(bar == nullptr ? bound.last_line
                                           : lines == 1   ? bound.first_line
                                                          : bound.middle_line);
        bool fits = encoding == encoding_cp437 ? bytes <= limit : utf8_line_fits(text + start, bytes, limit);
        if (!fits)
            return false;
        if (bar == nullptr)
            break;
        // After a closing bar start equals length, and the next pass counts one more, empty line.
        start = end + 1;
    }
    return lines <= bound.lines;
}
