// The UTF-8 column measure on any bytes: a line never counts more
// columns than it has bytes, and every way of calling it (whole, unit
// by unit, in pieces cut anywhere) gives the same count.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    unsigned first_cut = take_byte(&in);
    unsigned second_cut = take_byte(&in);
    std::string line = take_rest(&in);
    size_t length = line.size();

    uint64_t whole = utf8_line_columns(line.data(), length);
    if (whole > length)
        std::abort();

    Utf8Columns state;
    utf8_columns_start(&state);
    uint64_t by_units = 0;
    for (size_t at = 0; at < length;) {
        Utf8Unit unit = utf8_next_unit(&state, line.data() + at, length - at);
        if (unit.length < 1 || unit.length > 4 || unit.columns < 0 || unit.columns > 2 ||
            static_cast<size_t>(unit.length) > length - at)
            std::abort();
        by_units += static_cast<uint64_t>(unit.columns);
        at += static_cast<size_t>(unit.length);
    }
    if (by_units != whole)
        std::abort();

    size_t a = length == 0 ? 0 : first_cut % (length + 1);
    size_t b = a + (length - a == 0 ? 0 : second_cut % (length - a + 1));
    utf8_columns_start(&state);
    uint64_t pieces = utf8_columns_add(&state, line.data(), a);
    pieces += utf8_columns_add(&state, line.data() + a, b - a);
    pieces += utf8_columns_add(&state, line.data() + b, length - b);
    pieces += utf8_columns_end(&state);
    if (pieces != whole)
        std::abort();
    return 0;
}
