#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

uint64_t columns(const std::string& line)
{
    return utf8_line_columns(line.data(), line.size());
}

TEST(Utf8Columns, should_count_each_character_by_its_width_on_a_terminal)
{
    struct Case {
        const char* line;
        uint64_t columns;
    };
    const Case cases[] = {
        {"", 0},
        {"plain text", 10},
        {"caf\xC3\xA9", 4},                               // é
        {"\xD0\xA0\xD1\x83", 2},                          // Ру
        {"\xE4\xB8\xAD\xE6\x96\x87", 4},                  // 中文, wide
        {"\xEF\xBC\xA1", 2},                              // a fullwidth A
        {"\xF0\x9F\x8D\x80", 2},                          // an emoji
        {"e\xCC\x81", 1},                                 // e and a combining acute
        {"\xCC\x81", 1},                                  // the mark on a blank of its own
        {"\r\xCC\x81", 2},                                // ... after CR
        {"\n\xCC\x81", 2},                                // ... after LF
        {"\b\xCC\x81", 2},                                // ... after BS
        {"\a\xCC\x81", 2},                                // ... after BEL
        {"\t\xCC\x81", 1},                                // a tab draws a glyph
        {"\x01\xCC\x81", 1},                              // so does a control byte
        {"\xE2\x9D\xA4\xEF\xB8\x8F", 2},                  // ❤ and U+FE0F
        {"\xE4\xB8\xAD\xEF\xB8\x8F", 2},                  // U+FE0F after a wide character
        {"e\xCC\x81\xEF\xB8\x8F", 1},                     // ... after a joined mark
        {"\xEF\xB8\x8F", 1},                              // ... at the start
        {"\xC2\x85\xEF\xB8\x8F", 2},                      // ... after a C1 control's U+FFFD
        {"\xEF\xBB\xBF", 0},                              // U+FEFF draws nothing
        {"a\xEF\xBB\xBF", 1},
        {"\xEF\xBB\xBF\xCC\x81", 1},                      // and is passed over
        {"a\xEF\xBB\xBF\xEF\xB8\x8F", 2},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 4}, // a ZWJ pair: 2 + 0 + 2
        {"\xC2\x80\xC2\x9F", 2},                          // C1 controls
        {"\x7F", 1},
        {"|", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columns(c.line), c.columns) << '"' << c.line << '"';
}

// Each ill-formed part counts 1: as many as the U+FFFD that a decoder
// replacing Unicode's maximal subparts gives (Python's
// bytes.decode('utf-8', 'replace')).
TEST(Utf8Columns, should_count_each_maximal_subpart_of_an_ill_formed_sequence_once)
{
    struct Case {
        const char* line;
        uint64_t columns;
    };
    const Case cases[] = {
        {"\xED\xA0\x80", 3},          // a surrogate
        {"\xE0\x80\x80", 3},          // an overlong form
        {"\xC0\xAF", 2},
        {"\xF4\x90\x80\x80", 4},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 5},  // a five-byte form
        {"\xF0\x9F\x98", 1},          // cut at the end
        {"\xE4\xB8" "A", 2},          // cut by an ASCII byte, which keeps its place
        {"\xE4\xB8|", 2},
        {"\x80\x80", 2},              // continuation bytes alone
        {"\xFF", 1},
        {"\xF5\x80", 2},
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", 3}, // a cut emoji, then a whole one
        {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF" "A", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columns(c.line), c.columns) << testing::PrintToString(std::string(c.line));
}

TEST(Utf8Decode, should_give_the_code_point_or_the_length_of_the_part)
{
    struct Case {
        const char* bytes;
        int length;
        int32_t code;
        bool cut;
    };
    const Case cases[] = {
        {"A", 1, 'A', false},
        {"\xC3\xA9", 2, 0xE9, false},
        {"\xE2\x82\xAC", 3, 0x20AC, false},
        {"\xF0\x9F\x8D\x80", 4, 0x1F340, false},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, false},
        {"\xED\x9F\xBF", 3, 0xD7FF, false},
        {"\xED\xA0\x80", 1, utf8_ill_formed, false},
        {"\xE2\x82", 2, utf8_ill_formed, true},
        {"\xF0\x9F", 2, utf8_ill_formed, true},
        {"\xF0\x9F" "A", 2, utf8_ill_formed, false},
        {"\xC1\xBF", 1, utf8_ill_formed, false},
    };
    for (const Case& c : cases) {
        Utf8Sequence s = utf8_decode(reinterpret_cast<const unsigned char*>(c.bytes), std::strlen(c.bytes));
        EXPECT_EQ(s.length, c.length) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(s.code, c.code) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(s.cut, c.cut) << testing::PrintToString(std::string(c.bytes));
    }
}

// A whole text decodes to the code points its units give one by one,
// or is refused where any unit is ill-formed; random bytes near the
// edges of the forms, mostly valid.
TEST(Utf8DecodeAll, should_agree_with_the_units_one_by_one)
{
    std::mt19937 random(31);
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED,
                                   0xEF, 0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFC, 0xFE, 0xFF, 0x9F, 0xA0};
    int valid = 0;
    for (int round = 0; round < 3000; round++) {
        std::string text;
        int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; i++) {
            char piece[4];
            int32_t code = static_cast<int32_t>(random() % 0x110000);
            if (random() % 8 == 0)
                text += static_cast<char>(edges[random() % sizeof edges]);
            else if (code < 0xD800 || code > 0xDFFF)
                text.append(piece, static_cast<size_t>(utf8_encode(code, piece)));
        }
        std::wstring expected;
        bool well_formed = true;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        for (size_t at = 0; at < text.size();) {
            Utf8Sequence unit = utf8_decode(p + at, text.size() - at);
            well_formed = well_formed && unit.code != utf8_ill_formed;
            expected += static_cast<wchar_t>(unit.code);
            at += static_cast<size_t>(unit.length);
        }
        std::wstring got(text.size(), L'x');
        size_t count = 0;
        ASSERT_EQ(utf8_decode_all(text.data(), text.size(), &got[0], &count), well_formed)
            << testing::PrintToString(text);
        if (well_formed) {
            got.resize(count);
            EXPECT_EQ(got, expected) << testing::PrintToString(text);
            valid++;
        }
    }
    EXPECT_GT(valid, 500);
    EXPECT_LT(valid, 2900);
}

TEST(Utf8Units, should_say_what_each_unit_shows)
{
    const std::string line = "\xCC\x81" "a\xC2\x85\xEF\xBB\xBF\xE4\xB8\xAD\xE4\xB8";
    struct Expected {
        int length;
        int columns;
        int32_t shown;
        bool own_cell;
    };
    const Expected expected[] = {
        {2, 1, 0x301, true},
        {1, 1, 'a', false},
        {2, 1, utf8_replacement, false},
        {3, 0, utf8_shown_nothing, false},
        {3, 2, 0x4E2D, false},
        {2, 1, utf8_replacement, false},
    };
    Utf8Columns state;
    utf8_columns_start(&state);
    size_t at = 0;
    for (const Expected& e : expected) {
        ASSERT_LT(at, line.size());
        Utf8Unit unit = utf8_next_unit(&state, line.data() + at, line.size() - at);
        EXPECT_EQ(unit.length, e.length) << "at " << at;
        EXPECT_EQ(unit.columns, e.columns) << "at " << at;
        EXPECT_EQ(unit.shown, e.shown) << "at " << at;
        EXPECT_EQ(unit.own_cell, e.own_cell) << "at " << at;
        at += static_cast<size_t>(unit.length);
    }
    EXPECT_EQ(at, line.size());
}

// Random lines of every kind of unit: cut in two anywhere, they count
// what they count whole, the units add up to the same, no line counts
// more columns than it has bytes, and whether a line fits a limit is
// whether its count is within it.
TEST(Utf8Columns, should_count_a_line_the_same_in_pieces_units_or_whole_and_never_above_its_bytes)
{
    const char* parts[] = {"a", "|", "\r", "\n", "\b", "\x01", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x8D\x80",
                           "\xCC\x81", "\xEF\xB8\x8F", "\xEF\xBB\xBF", "\xE2\x80\x8D", "\xC2\x85", "\x80",
                           "\xE4\xB8", "\xF0\x9F", "\xED\xA0\x80", "\xFF"};
    std::mt19937 random(2026);
    for (int round = 0; round < 3000; round++) {
        std::string line;
        int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; i++)
            line += parts[random() % (sizeof parts / sizeof parts[0])];
        uint64_t whole = columns(line);
        EXPECT_LE(whole, line.size()) << testing::PrintToString(line);

        Utf8Columns state;
        utf8_columns_start(&state);
        uint64_t by_units = 0;
        for (size_t at = 0; at < line.size();) {
            Utf8Unit unit = utf8_next_unit(&state, line.data() + at, line.size() - at);
            by_units += static_cast<uint64_t>(unit.columns);
            at += static_cast<size_t>(unit.length);
        }
        EXPECT_EQ(by_units, whole) << testing::PrintToString(line);
        for (uint64_t limit : {whole, whole + 1, whole > 0 ? whole - 1 : 0, uint64_t{0}, whole / 2})
            ASSERT_EQ(utf8_line_fits(line.data(), line.size(), limit), whole <= limit)
                << testing::PrintToString(line) << " within " << limit;

        for (size_t cut = 0; cut <= line.size(); cut++) {
            for (size_t second = cut; second <= line.size(); second += 1 + random() % 3) {
                utf8_columns_start(&state);
                uint64_t pieces = utf8_columns_add(&state, line.data(), cut);
                pieces += utf8_columns_add(&state, line.data() + cut, second - cut);
                pieces += utf8_columns_add(&state, line.data() + second, line.size() - second);
                pieces += utf8_columns_end(&state);
                ASSERT_EQ(pieces, whole) << testing::PrintToString(line) << " cut at " << cut << " and " << second;
            }
        }
    }
}

TEST(Utf8Mark, should_be_the_three_bytes_at_the_start_and_nothing_shorter)
{
    EXPECT_TRUE(utf8_has_mark("\xEF\xBB\xBF", 3));
    EXPECT_TRUE(utf8_has_mark("\xEF\xBB\xBFtext", 7));
    EXPECT_FALSE(utf8_has_mark("\xEF\xBB", 2));
    EXPECT_FALSE(utf8_has_mark("x\xEF\xBB\xBF", 4));
    EXPECT_FALSE(utf8_has_mark("", 0));
}

} // namespace
