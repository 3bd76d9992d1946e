#include <gtest/gtest.h>

#include <string>

#include <unigbrk.h>

#include "import/breaks.h"
#include "platform/utf8.h"

namespace {

std::string utf8(int32_t code)
{
    char bytes[4];
    return std::string(bytes, static_cast<size_t>(utf8_encode(code, bytes)));
}

// The bytes where libunistring starts a grapheme cluster in text.
std::string cluster_starts(const std::string& text)
{
    std::string breaks(text.size(), '\0');
    u8_grapheme_breaks(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &breaks[0]);
    return breaks;
}

// Every character said to stand alone does: a cluster of its own beside
// itself, an ASCII letter and a blank, as libunistring finds the
// clusters over the whole line, and one column by the shared measure at
// a line's start and after a blank. And the common letters and signs of
// alphabetic text are among them.
TEST(Breaks, should_say_a_character_stands_alone_only_where_libunistring_and_the_measure_agree)
{
    int alone = 0;
    for (int32_t code = 0x20; code <= 0x10FFFF; code++) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        if (!breaks_stands_alone(code))
            continue;
        alone++;
        std::string c = utf8(code);
        std::string text = c + c + "a" + c + " " + c;
        std::string starts = cluster_starts(text);
        size_t n = c.size();
        for (size_t at : {size_t{0}, n, 2 * n, 2 * n + 1, 3 * n + 1, 3 * n + 2})
            ASSERT_TRUE(at == 0 || starts[at] != 0) << std::hex << "U+" << code << " at " << at;
        ASSERT_EQ(utf8_line_columns(c.data(), c.size()), 1u) << std::hex << "U+" << code;
        std::string after_blank = " " + c;
        ASSERT_EQ(utf8_line_columns(after_blank.data(), after_blank.size()), 2u) << std::hex << "U+" << code;
    }
    for (int32_t code : {0x41, 0x7E, 0xE9, 0xDF, 0x142, 0x3A9, 0x416, 0x5D0, 0x2014, 0x2026, 0x201C, 0x201E, 0x20AC})
        EXPECT_TRUE(breaks_stands_alone(code)) << std::hex << "U+" << code;
    for (int32_t code : {0x7F, 0x85, 0xAD, 0x301, 0x200B, 0x200D, 0x1100, 0x1F1E9, 0xFE0F, 0x4E00, 0xFEFF, 0x1F600})
        EXPECT_FALSE(breaks_stands_alone(code)) << std::hex << "U+" << code;
    EXPECT_GT(alone, 10000);
}

// A text of characters that stand alone has a cluster at each
// character and no wide one, the same as libunistring gives it; one
// with a mark, a joined emoji or a wide character is looked at whole.
TEST(Breaks, should_find_a_cluster_at_every_character_of_text_whose_characters_stand_alone)
{
    const char* const texts[] = {
        "plain words",
        "caf\u00e9 \u201cquoted\u201d \u2014 voil\u00e0\u2026 \u00c6r\u00f8sk\u00f8bing \u20ac5",
        "\u0420\u0443\u043a\u043e\u043f\u0438\u0441\u0438 \u043d\u0435 \u0433\u043e\u0440\u044f\u0442",
        "Cafe\u0301 and Zoe\u0308",
        "family \U0001F468\u200D\U0001F469\u200D\U0001F467 and \U0001F1EB\U0001F1F7",
        "\u5df1\u6240\u4e0d\u6b32\uff0c\u52ff\u65bd\u4e8e\u4eba\u3002",
    };
    for (const char* text : texts) {
        std::string s = text;
        LineBreaks breaks;
        breaks_find(s.data(), s.size(), &breaks);
        std::string starts = cluster_starts(s);
        for (size_t at = 0; at < s.size(); at++) {
            bool cluster = (breaks.flags[at] & break_cluster) != 0;
            EXPECT_EQ(cluster, at == 0 || starts[at] != 0) << s << " at " << at;
        }
    }
}

} // namespace
