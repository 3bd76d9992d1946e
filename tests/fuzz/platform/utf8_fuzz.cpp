// The UTF-8 column measure on any bytes: a line never counts more
// columns than it has bytes, every way of calling it (whole, unit by
// unit, in pieces cut anywhere, within a limit) gives the same count,
// and so does
// every caller: the checking tool's display line and the sorting
// tool's run, whole and in pieces, are as long as the measure says.
#include <cstdlib>

#include "audit/oversize.h"
#include "fuzz_input.h"
#include "platform/utf8.h"
#include "sieve/judge.h"

namespace {

// The sorting tool's answer for text as one display line in the given
// pieces, with the width limit given and room for any number of runs.
bool sieve_bad(const std::string& text, size_t a, size_t b, uint8_t width_limit)
{
    EntryRuns runs;
    entry_runs_start_utf8(&runs, SieveLimits{width_limit, 255});
    entry_runs_add(&runs, text.data(), static_cast<int>(a));
    entry_runs_add(&runs, text.data() + a, static_cast<int>(b - a));
    entry_runs_add(&runs, text.data() + b, static_cast<int>(text.size() - b));
    bool bad = entry_runs_bad(&runs);
    if (bad != entry_is_bad_utf8(text.data(), static_cast<int>(text.size()), SieveLimits{width_limit, 255}))
        std::abort();
    return bad;
}

} // namespace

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
    uint64_t limit = (first_cut << 8 | second_cut) % (length + 2);
    if (utf8_line_fits(line.data(), length, limit) != (whole <= limit) ||
        !utf8_line_fits(line.data(), length, whole) || (whole > 0 && utf8_line_fits(line.data(), length, whole - 1)))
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

    // One display line for the tools: bars and NULs, which end a display
    // line or the text there, become another byte that counts 1 and
    // draws a cell, which leaves the count as it was.
    std::string one_line = line;
    for (char& c : one_line) {
        if (c == '|' || c == '\0')
            c = 'x';
    }
    if (utf8_line_columns(one_line.data(), length) != whole)
        std::abort();
    if (length <= 1023 && whole < 32767) {
        auto columns = static_cast<int16_t>(whole);
        if (!entry_is_oversized_utf8(one_line.c_str(), AuditLimits{static_cast<int16_t>(columns - 1), 1}) ||
            entry_is_oversized_utf8(one_line.c_str(), AuditLimits{columns, 1}))
            std::abort();
    }
    // A run opens at the first unit that is not U+FEFF, which counts at
    // least 1 there: the run is as long as the line, or there is none.
    if (whole >= 1 && whole <= 254) {
        auto columns = static_cast<uint8_t>(whole);
        if (!sieve_bad(one_line, a, b, columns) || sieve_bad(one_line, a, b, static_cast<uint8_t>(columns + 1)))
            std::abort();
    }
    if (whole == 0 && sieve_bad(one_line, a, b, 0))
        std::abort();
    return 0;
}
