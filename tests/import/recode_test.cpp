// The conversion of an input in a named character set to UTF-8 as it
// streams: what it learns of the set, and a bad unit that costs one
// U+FFFD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/recode.h"

namespace {

// Drives the recoder through its order of calls: recode_open with a name, recode_start, recode_add
// for each piece with a flag on the last, then recode_close. Converted text is appended to the
// caller's string, while the count of bad input gathers in the recoder itself. The tests check
// what the open alone learns, then how bad units are replaced, then whole conversions cut at
// awkward places.
TEST(Recoder, should_learn_the_unit_of_the_character_set_and_whether_it_is_ebcdic)
{
    struct Case {
        const char* name;
        // Bytes in the smallest step of the encoding, not in a character: UTF-8 and SHIFT_JIS have
        // 1 although their characters can take several bytes.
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
        // Counts input bytes, not replacements: a lone UTF-16 surrogate adds 2, a bad UTF-32 unit
        // 4, and a single byte left over at the end 1.
        long invalid;
    };
    // The lengths are given because the inputs hold zero bytes, which would otherwise end the
    // string. In the first case D800 is followed by b, not by a low surrogate, so only its own two
    // bytes are dropped and b survives. The UTF-32 unit is 0x110000, one past the last code point.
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
        // For the wide sets the first call brought less than one unit, so the recoder must keep
        // that byte and join it to these. The true flag marks the end, where half a unit can no
        // longer be completed and is replaced.
        recode_add(&recoder, c.input.data() + 1, c.input.size() - 1, true, &out);
        EXPECT_EQ(out, c.utf8) << c.name << " " << testing::PrintToString(c.input);
        EXPECT_EQ(recoder.invalid, c.invalid) << c.name << " " << testing::PrintToString(c.input);
        recode_close(&recoder);
    }
}

struct Recoded {
    std::string utf8;
    long invalid;
};

// Feeds the input in the pieces given, the last one ending it.
Recoded recode(const char* from, const std::vector<std::string>& pieces)
{
    Recoder recoder;
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which a function
    // returning Recoded cannot do.
    EXPECT_TRUE(recode_open(&recoder, from)) << from;
    recode_start(&recoder);
    Recoded r;
    for (size_t i = 0; i < pieces.size(); i++)
        recode_add(&recoder, pieces[i].data(), pieces[i].size(), i + 1 == pieces.size(), &r.utf8);
    // Taken after the last piece, since a character cut by the end is counted only then.
    r.invalid = recoder.invalid;
    recode_close(&recoder);
    return r;
}

TEST(Recode, should_turn_a_named_character_set_into_utf8_as_it_streams)
{
    struct Case {
        const char* from;
        std::vector<std::string> pieces;
        std::string utf8;
        long invalid;
        const char* what;
    };
    // The byte order mark FF FE picks little-endian and is not part of the output. In the cut
    // UTF-16LE case E9 waits for the 00 of the next piece, and together they give U+00E9, written
    // C3 A9. A UTF-8 sequence split between pieces is likewise not an error, so only the FF counts
    // there.
    const Case cases[] = {
        {"ISO-8859-1", {"caf\xE9"}, "caf\xC3\xA9", 0, "Latin-1"},
        {"UTF-16", {std::string("\xFF\xFEh\0i\0", 6)}, "hi", 0, "UTF-16 with its byte order mark"},
        {"UTF-16LE", {std::string("h\0\xE9", 3), std::string("\0!\0", 3)}, "h\xC3\xA9!", 0,
         "a character cut between two reads"},
        {"UTF-16LE", {std::string("a\0b", 3)}, "a\xEF\xBF\xBD", 1, "a character cut by the end"},
        {"ASCII", {"a\xFF" "b"}, "a\xEF\xBF\xBD" "b", 1, "a byte not in the character set"},
        {"CP437", {"\xB3\xC9"}, "\xE2\x94\x82\xE2\x95\x94", 0, "code page 437 itself"},
        {"UTF-8", {"ok\xC3", "\xA9\xFF"}, "ok\xC3\xA9\xEF\xBF\xBD", 1, "UTF-8 with no fallback"},
    };
    for (const Case& c : cases) {
        Recoded r = recode(c.from, c.pieces);
        EXPECT_EQ(r.utf8, c.utf8) << c.what;
        EXPECT_EQ(r.invalid, c.invalid) << c.what;
    }
    Recoder unknown;
    // A name that is not known must be refused at the open, and this recoder is then neither
    // started nor closed.
    EXPECT_FALSE(recode_open(&unknown, "NO-SUCH-CHARACTER-SET"));
}

} // namespace
