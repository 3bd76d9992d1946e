#include "platform/utf8.h"

#include <cstring>

#include <uniwidth.h>

bool utf8_has_mark(const char* bytes, size_t length)
{
    return length >= utf8_mark_length && std::memcmp(bytes, utf8_mark, utf8_mark_length) == 0;
}

namespace {

// The decoder itself, inlined into the measure's loops: called through
// the public function, the struct it returns goes out by way of memory,
// and reading it back stalls every call.
__attribute__((always_inline)) inline Utf8Sequence decode(const unsigned char* bytes, size_t length)
{
    unsigned lead = bytes[0];
    if (lead < 0x80)
        return Utf8Sequence{1, static_cast<int32_t>(lead), false};
    // The continuation bytes a lead takes, and the range its first one
    // must lie in: that is what rules out overlong forms, surrogates and
    // code points above U+10FFFF.
    int continuations;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    int32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        code = static_cast<int32_t>(lead & 0x1F);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        code = static_cast<int32_t>(lead & 0x0F);
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        code = static_cast<int32_t>(lead & 0x07);
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return Utf8Sequence{1, utf8_ill_formed, false};
    }
    for (int i = 1; i <= continuations; i++) {
        if (static_cast<size_t>(i) >= length)
            return Utf8Sequence{i, utf8_ill_formed, true};
        unsigned byte = bytes[i];
        if (byte < low || byte > high)
            return Utf8Sequence{i, utf8_ill_formed, false};
        code = (code << 6) | static_cast<int32_t>(byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return Utf8Sequence{continuations + 1, code, false};
}

} // namespace

Utf8Sequence utf8_decode(const unsigned char* bytes, size_t length)
{
    return decode(bytes, length);
}

bool utf8_decode_all(const char* bytes, size_t length, wchar_t* out, size_t* count)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    wchar_t* o = out;
    while (p < end) {
        unsigned lead = *p;
        // ASCII, the most of most text, and the two-byte forms of the
        // Latin, Greek and Cyrillic letters, without a call.
        if (lead < 0x80) {
            *o++ = static_cast<wchar_t>(lead);
            p++;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *o++ = static_cast<wchar_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        Utf8Sequence unit = decode(p, static_cast<size_t>(end - p));
        if (unit.code == utf8_ill_formed)
            return false;
        *o++ = static_cast<wchar_t>(unit.code);
        p += unit.length;
    }
    *count = static_cast<size_t>(o - out);
    return true;
}

int utf8_encode(int32_t code, char* out)
{
    auto value = static_cast<uint32_t>(code);
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        return 1;
    }
    if (value < 0x800) {
        out[0] = static_cast<char>(0xC0 | (value >> 6));
        out[1] = static_cast<char>(0x80 | (value & 0x3F));
        return 2;
    }
    if (value < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (value >> 12));
        out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (value & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (value >> 18));
    out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (value & 0x3F));
    return 4;
}

namespace {

// libunistring's uc_width goes through its ranges (and the encoding's
// name) for every character it is asked about, and text asks about the
// same few characters again and again: the last answer for each slot is
// kept, as the code point shifted left by 3 with the width plus 1 below
// it. A slot of 0 stands for U+0000, which is never asked about.
constexpr int width_memo_slots = 1024;
uint32_t width_memo[width_memo_slots];

__attribute__((always_inline)) inline int width_of(int32_t code)
{
    auto value = static_cast<uint32_t>(code);
    uint32_t& slot = width_memo[value % width_memo_slots];
    if (slot >> 3 != value)
        slot = value << 3 | static_cast<uint32_t>(uc_width(value, "UTF-8") + 1);
    return static_cast<int>(slot & 7) - 1;
}

// The first byte from p on that is not ASCII, or end: eight bytes at a
// time while eight are left, so that a long run costs a step for each
// eight of its bytes, then byte by byte within the last eight.
__attribute__((always_inline)) inline const unsigned char* past_ascii(const unsigned char* p,
                                                                     const unsigned char* end)
{
    constexpr uint64_t high_bits = 0x8080808080808080u;
    while (end - p >= 8) {
        uint64_t eight;
        std::memcpy(&eight, p, sizeof eight);
        if ((eight & high_bits) != 0)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        p++;
    return p;
}

bool is_teletype_move(unsigned byte)
{
    return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
}

// How a unit of length bytes with the given code shows after what
// line->before says, and what it leaves before the next one.
__attribute__((always_inline)) inline Utf8Unit unit_after(Utf8Columns* line, int length, int32_t code)
{
    if (code >= 0 && code < 0x80) {
        line->before = is_teletype_move(static_cast<unsigned>(code)) ? utf8_before_nothing : utf8_before_single;
        return Utf8Unit{length, 1, code, false};
    }
    if (code == 0xFEFF)
        return Utf8Unit{length, 0, utf8_shown_nothing, false};
    int width = code == utf8_ill_formed || code < 0xA0 ? -1 : width_of(code);
    if (width < 0) {
        line->before = utf8_before_single;
        return Utf8Unit{length, 1, utf8_replacement, false};
    }
    if (width == 0) {
        if (line->before == utf8_before_nothing) {
            line->before = utf8_before_single;
            return Utf8Unit{length, 1, code, true};
        }
        bool widens = code == 0xFE0F && line->before == utf8_before_single;
        line->before = utf8_before_other;
        return Utf8Unit{length, widens ? 1 : 0, code, false};
    }
    line->before = width == 1 ? utf8_before_single : utf8_before_other;
    return Utf8Unit{length, width, code, false};
}

} // namespace

void utf8_columns_start(Utf8Columns* line)
{
    line->before = utf8_before_nothing;
    line->held = 0;
}

Utf8Unit utf8_next_unit(Utf8Columns* line, const char* bytes, size_t length)
{
    Utf8Sequence sequence = decode(reinterpret_cast<const unsigned char*>(bytes), length);
    return unit_after(line, sequence.length, sequence.cut ? utf8_ill_formed : sequence.code);
}

namespace {

// Adds the columns of the units from p to end to columns, on from what
// line says, and returns the sum; a sequence that end cuts is left in
// line->hold. With settle_early it stops as soon as the sum is known to
// be above limit or at most limit (the bytes left never count more
// columns than they are), and returns a sum above limit in the first
// case and one of at most limit in the second; line is then of no more
// use.
template <bool settle_early>
__attribute__((always_inline)) inline uint64_t add_units(Utf8Columns* line, const unsigned char* p,
                                                        const unsigned char* end, uint64_t columns, uint64_t limit)
{
    while (p < end) {
        if (settle_early) {
            auto left = static_cast<uint64_t>(end - p);
            if (columns > limit || columns + left <= limit)
                return columns > limit ? columns : columns + left;
        }
        const unsigned char* ascii = p;
        p = past_ascii(p, end);
        if (p > ascii) {
            columns += static_cast<uint64_t>(p - ascii);
            line->before = is_teletype_move(p[-1]) ? utf8_before_nothing : utf8_before_single;
            if (p == end)
                break;
        }
        // Two- and three-byte characters whose every continuation byte
        // may be anything from 80 to BF take a short way (leads E0 and
        // ED narrow that range, and go the long way); the measure is the
        // same.
        unsigned lead = p[0];
        size_t left = static_cast<size_t>(end - p);
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
            int32_t code = static_cast<int32_t>((lead & 0x1F) << 6 | (p[1] & 0x3F));
            columns += static_cast<uint64_t>(unit_after(line, 2, code).columns);
            p += 2;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80) {
            int32_t code = static_cast<int32_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            columns += static_cast<uint64_t>(unit_after(line, 3, code).columns);
            p += 3;
            continue;
        }
        Utf8Sequence sequence = decode(p, left);
        if (sequence.cut) {
            std::memcpy(line->hold, p, static_cast<size_t>(sequence.length));
            line->held = static_cast<uint8_t>(sequence.length);
            break;
        }
        columns += static_cast<uint64_t>(unit_after(line, sequence.length, sequence.code).columns);
        p += sequence.length;
    }
    return columns;
}

} // namespace

uint64_t utf8_columns_add(Utf8Columns* state, const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    uint64_t columns = 0;
    // Worked on in a copy, which can stay in registers while the bytes
    // are read.
    Utf8Columns copy = *state;
    Utf8Columns* line = &copy;
    if (line->held > 0 && p < end) {
        // The held bytes are a prefix that could still be well formed, so
        // the unit they start takes them all and some of the new bytes.
        unsigned char joined[4];
        size_t held = line->held;
        size_t taken = static_cast<size_t>(end - p) < 4 - held ? static_cast<size_t>(end - p) : 4 - held;
        std::memcpy(joined, line->hold, held);
        std::memcpy(joined + held, p, taken);
        Utf8Sequence sequence = decode(joined, held + taken);
        if (sequence.cut) {
            std::memcpy(state->hold + held, p, taken);
            state->held = static_cast<uint8_t>(held + taken);
            return 0;
        }
        columns += static_cast<uint64_t>(unit_after(line, sequence.length, sequence.code).columns);
        p += static_cast<size_t>(sequence.length) - held;
        line->held = 0;
    }
    columns = add_units<false>(line, p, end, columns, 0);
    *state = copy;
    return columns;
}

uint64_t utf8_columns_end(Utf8Columns* line)
{
    if (line->held == 0)
        return 0;
    line->held = 0;
    line->before = utf8_before_single;
    return 1;
}

uint64_t utf8_line_columns(const char* bytes, size_t length)
{
    Utf8Columns line;
    utf8_columns_start(&line);
    uint64_t columns = utf8_columns_add(&line, bytes, length);
    return columns + utf8_columns_end(&line);
}

bool utf8_line_fits(const char* bytes, size_t length, uint64_t limit)
{
    if (length <= limit)
        return true;
    Utf8Columns line;
    utf8_columns_start(&line);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t columns = add_units<true>(&line, p, p + length, 0, limit);
    return columns + (line.held > 0 ? 1 : 0) <= limit;
}
