// The conversion of an input in a named character set to UTF-8: what it
// learns of the set, and a bad unit that costs one U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "import/recode.h"

namespace {

TEST(Recoder, should_learn_the_unit_of_the_character_set_and_whether_it_is_ebcdic)
{
    struct Case {
        const char* name;
        int unit;
        bool ebcdic;
    };
    const Case cases[] = {
        {"UTF-8", 1, false},     {"ISO-8859-1", 1, false}, {"SHIFT_JIS", 1, false}, {"UTF-7", 1, false},
        {"UTF-16", 2, false},    {"UTF-16BE", 2, false},   {"UCS-2", 2, false},     {"UTF-32", 4, false},
        {"UTF-32LE", 4, false},  {"IBM037", 1, true},      {"IBM1047", 1, true},    {"EBCDIC-US", 1, true},
        {"CP1140", 1, true},
    };
    for (const Case& c : cases) {
        Recoder recoder;
        ASSERT_TRUE(recode_open(&recoder, c.name)) << c.name;
        EXPECT_EQ(recoder.unit, c.unit) << c.name;
        EXPECT_EQ(recoder.ebcdic, c.ebcdic) << c.name;
        recode_close(&recoder);
    }
}

TEST(Recoder, should_turn_a_bad_unit_into_one_replacement_character_and_read_on_in_step)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string input;
        std::string utf8;
        long invalid;
    };
    const Case cases[] = {
        {"UTF-16LE", std::string("a\0\x00\xD8" "b\0c\0", 8), "a" + replacement + "bc", 2},
        {"UTF-16LE", std::string("a\0\x00\xDC\x00\xDC" "b\0", 8), "a" + replacement + replacement + "b", 4},
        {"UTF-16BE", std::string("\0a\xD8\x00\0b", 6), "a" + replacement + "b", 2},
        {"UTF-32BE", std::string("\0\0\0a\0\x11\0\0\0\0\0b", 12), "a" + replacement + "b", 4},
        {"UTF-16LE", std::string("a\0b", 3), "a" + replacement, 1},
        {"ASCII", "a\xE9" "b", "a" + replacement + "b", 1},
    };
    for (const Case& c : cases) {
        Recoder recoder;
        ASSERT_TRUE(recode_open(&recoder, c.name));
        recode_start(&recoder);
        std::string out;
        // In two reads, cut after the first byte, as a pipe may give it.
        recode_add(&recoder, c.input.data(), 1, false, &out);
        recode_add(&recoder, c.input.data() + 1, c.input.size() - 1, true, &out);
        EXPECT_EQ(out, c.utf8) << c.name << " " << testing::PrintToString(c.input);
        EXPECT_EQ(recoder.invalid, c.invalid) << c.name << " " << testing::PrintToString(c.input);
        recode_close(&recoder);
    }
}

} // namespace
