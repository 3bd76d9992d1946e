// The oversize rule: which entries paudit lists, in code page 437 and
// in UTF-8 data files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "audit/oversize.h"
#include "support/audit_model.h"
#include "support/text_pieces.h"
#include "support/utf8_shadow.h"

namespace {

const AuditLimits screen_80_by_25 = {72, 19};

TEST(EntryIsOversized, should_flag_entries_just_past_the_limits_of_an_80_by_25_screen)
{
    struct Case {
        std::string text;
        bool oversized;
    };
    const Case cases[] = {
        {std::string(71, 'a') + "\n", false},                // counts 72 with its LF
        {std::string(72, 'a') + "\n", true},                 // counts 73
        {std::string(72, 'a'), false},                       // the last line, no LF
        {std::string(72, 'a') + "|short\n", false},          // a first display line
        {"ab|" + std::string(72, 'a') + "|cd\n", false},     // a middle one
        {std::string(73, 'a') + "|short\n", true},
        {"ab|" + std::string(73, 'a') + "|cd\n", true},
        {repeat("ab|", 18) + "ab\n", false},                 // 19 display lines
        {repeat("ab|", 19) + "ab\n", true},                  // 20
        {std::string(18, '|') + "\n", false},                // empty display lines count too
        {std::string(19, '|') + "\n", true},
        {"|" + repeat("x|", 18) + "x\n", true},              // a bar first makes an empty one
        {"\n", false},
        {"", false},
        {std::string("abc\0", 4) + std::string(80, 'x') + "\n", false},   // a NUL ends the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry_is_oversized(c.text.c_str(), screen_80_by_25), c.oversized) << c.text;
}

TEST(EntryIsOversized, should_take_its_limits_from_the_screen)
{
    struct Case {
        int width;
        int height;
        int16_t width_limit;
        int16_t height_limit;
    };
    const Case cases[] = {{80, 25, 72, 19}, {132, 43, 124, 37}, {255, 255, 247, 249}, {1, 1, -7, -5}};
    for (const Case& c : cases) {
        ScreenSize screen = {static_cast<unsigned char>(c.width), static_cast<unsigned char>(c.height)};
        AuditLimits limits = audit_limits(screen);
        EXPECT_EQ(limits.width_limit, c.width_limit) << c.width;
        EXPECT_EQ(limits.height_limit, c.height_limit) << c.height;
    }
    EXPECT_TRUE(entry_is_oversized("\n", audit_limits(ScreenSize{1, 1}))) << "nothing fits a tiny screen";
}

TEST(EntryIsOversized, should_agree_with_a_walk_over_every_byte)
{
    std::mt19937 random(4);
    const AuditLimits limits[] = {screen_80_by_25, {124, 37}, {2, 3}, {-7, -5}, {247, 249}};
    for (int round = 0; round < 20000; round++) {
        std::string text = random_text(random, 1023) + (round % 2 ? "\n" : "");
        for (AuditLimits l : limits)
            ASSERT_EQ(entry_is_oversized(text.c_str(), l), walked_oversized(text, l)) << text;
    }
}

// In a UTF-8 data file a display line counts its columns on a
// terminal: the limits are those of the screen, the LF counts 1.
TEST(EntryIsOversizedUtf8, should_count_columns_on_an_80_by_25_screen)
{
    const std::string cjk = "\xE4\xB8\xAD";          // 中, two columns
    const std::string cyrillic = "\xD0\x96";          // Ж, one
    const std::string acute = "\xCC\x81";             // a combining mark
    struct Case {
        std::string text;
        bool oversized;
        const char* what;
    };
    const Case cases[] = {
        {repeat(cjk, 35) + "x\n", false, "71 columns of 106 bytes, and the LF"},
        {repeat(cjk, 36) + "\n", true, "72 columns and the LF"},
        {repeat(cjk, 36) + "|ab\n", false, "a first display line of 72 columns"},
        {repeat(cjk, 36) + "x|ab\n", true, "one of 73"},
        {repeat(cyrillic, 71) + "\n", false, "71 letters of two bytes each"},
        {repeat("e" + acute, 71) + "\n", false, "71 letters, each with a mark"},
        {repeat(acute, 71) + "\n", false, "a mark at the start counts 1, the others none"},
        {"|" + acute + repeat("x", 71) + "\n", true, "a mark after a bar starts a display line"},
        {repeat("\x80", 71) + "\n", false, "each ill-formed byte counts 1"},
        {repeat("\x80", 72) + "\n", true, "each ill-formed byte counts 1, 73 with the LF"},
        {repeat("\xC2\x85", 72) + "\n", true, "a C1 control counts 1"},
        {repeat("\xE2\x9D\xA4\xEF\xB8\x8F", 36) + "\n", true, "a heart and U+FE0F count 2"},
        {repeat("\xEF\xBB\xBF", 200) + "x\n", false, "U+FEFF counts nothing"},
        {repeat("ab|", 19) + "ab\n", true, "20 display lines, whatever is in them"},
        {repeat(cjk, 10) + std::string(1, '\0') + repeat(cjk, 40) + "\n", false, "a NUL ends the text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry_is_oversized_utf8(c.text.c_str(), screen_80_by_25), c.oversized) << c.what;
        EXPECT_EQ(entry_is_oversized(utf8_shadow(c.text).c_str(), screen_80_by_25), c.oversized) << c.what;
    }
}

// On random entries of every kind of unit at random screen sizes, the
// verdict on an entry is the verdict on its ASCII shadow.
TEST(EntryIsOversizedUtf8, should_judge_an_entry_as_its_ascii_shadow)
{
    std::mt19937 random(22);
    for (int round = 0; round < 30000; round++) {
        std::string text = random_utf8_entry(random, 1021) + (round % 4 ? "\n" : "");
        ScreenSize screen = {static_cast<unsigned char>(1 + random() % (round % 3 ? 120 : 255)),
                             static_cast<unsigned char>(1 + random() % (round % 3 ? 30 : 255))};
        AuditLimits limits = audit_limits(screen);
        std::string shadow = utf8_shadow(text);
        ASSERT_EQ(entry_is_oversized_utf8(text.c_str(), limits), entry_is_oversized(shadow.c_str(), limits))
            << testing::PrintToString(text) << " on " << int(screen.width) << "x" << int(screen.height);
    }
}

} // namespace
