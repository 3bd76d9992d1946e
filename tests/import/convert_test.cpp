// One entry through every rule of the import, and the conversion's
// independence: what it works with is all in what it is given, so two
// threads with their own convert at once as one does alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "import/convert.h"

namespace {

// A row of a table: the raw bytes and the bar setting go in, the rest is what must come out. text
// and no_form are compared only where outcome is convert_fits, so the "" and 0 of the other rows
// say nothing; read_as is compared for every row, even for blanks or an entry too tall.
struct Case {
    const char* what;
    std::string raw;
    bool bars_split_lines;
    ConvertOutcome outcome;
    std::string text;
    CharsetRead read_as;
    long no_form;
};

// Gives short lines that are refused only for their number: tall(18) is 90 bytes in lines of 4
// letters, one line more than the 17 that 80 x 25 holds.
std::string tall(int lines)
{
    std::string raw;
    for (int i = 0; i < lines; i++)
        raw += "line\n";
    return raw;
}

// Expected texts are in code page 437, where 82 is e with acute and B3 the vertical box line. A
// "|" in them is a line break, so a bar that is text has to become B3. A tab at the start of a
// line becomes eight blanks, the last line end goes, and the Greek omega, which has no form there,
// becomes "?" and counts 1 in no_form.
const Case cases[] = {
    {"UTF-8 with a tab", "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D\n\t-- Someone\n", false, convert_fits,
     "caf\x82 \"ok\"|        -- Someone", charset_read_utf8, 0},
    {"Windows-1252", "caf\xE9\r\n", false, convert_fits, "caf\x82", charset_read_windows_1252, 0},
    {"a bar as text", "one|two\n", false, convert_fits, "one\xB3two", charset_read_utf8, 0},
    {"a bar as a line break", "one|two\n", true, convert_fits, "one|two", charset_read_utf8, 0},
    {"no form", "\xCF\x89 ok", false, convert_fits, "? ok", charset_read_utf8, 1},
    {"blanks only", "  \n\t\r\n", false, convert_empty, "", charset_read_utf8, 0},
    {"too tall for 80x25", tall(18), false, convert_too_large, "", charset_read_utf8, 0},
};

const FitBound bound_80x25 = fit_bound(80, 25);

// Converts every case rounds times; returns how many results differed
// from the table.
int mismatches(int rounds)
{
    // Made anew in each call, so each thread has charsets of its own. If they don't open the
    // result is -1, which a count of differences can't be.
    std::unique_ptr<Charsets> charsets(new Charsets);
    if (!charset_open(charsets.get()))
        return -1;
    // One entry serves all conversions, so anything left in it from the row before shows: the 1 in
    // no_form from the omega row would fail the first row of the next round.
    ConvertedEntry entry;
    int wrong = 0;
    for (int round = 0; round < rounds; round++) {
        for (const Case& c : cases) {
            ConvertOutcome outcome = convert_entry(charsets.get(), c.raw, c.bars_split_lines, bound_80x25, encoding_cp437, &entry);
            bool right = outcome == c.outcome && entry.read_as == c.read_as;
            if (outcome == convert_fits)
                right = right && entry.text == c.text && entry.no_form == c.no_form;
            if (!right)
                wrong++;
        }
    }
    charset_close(charsets.get());
    return wrong;
}

TEST(ConvertEntry, should_read_clean_and_fit_an_entry)
{
    std::unique_ptr<Charsets> charsets(new Charsets);
    ASSERT_TRUE(charset_open(charsets.get()));
    ConvertedEntry entry;
    for (const Case& c : cases) {
        EXPECT_EQ(convert_entry(charsets.get(), c.raw, c.bars_split_lines, bound_80x25, encoding_cp437, &entry), c.outcome) << c.what;
        EXPECT_EQ(entry.read_as, c.read_as) << c.what;
        if (c.outcome == convert_fits) {
            EXPECT_EQ(entry.text, c.text) << c.what;
            EXPECT_EQ(entry.no_form, c.no_form) << c.what;
        }
    }
    charset_close(charsets.get());
}

// Repeats a piece of several bytes, which the fill constructor of std::string can't do as it takes
// a single char.
std::string times(int count, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += piece;
    return text;
}

// For a UTF-8 data file every character is kept as it is, but the
// controls and the byte-order mark, and measured in columns.
TEST(ConvertEntry, should_keep_every_character_for_a_utf8_data_file)
{
    const std::string chinese = "\xE4\xB8\xAD";   // U+4E2D, two columns
    // The same rules with UTF-8 as the target. A bar as text becomes U+2502, so that "|" still
    // means only a line break. In the row with F7 B7 90 92 the byte 90 has no character in
    // Windows-1252 and is gone from the result. Fifty wide characters break after 35: these take
    // 70 columns, and a 36th would make 72 where the first line holds 71.
    const Case utf8_cases[] = {
        {"UTF-8 with a tab", "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D\n\t-- Someone\n", false, convert_fits,
         "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D|        -- Someone", charset_read_utf8, 0},
        {"Windows-1252", "caf\xE9 \x93q\x94 \x80\r\n", false, convert_fits, "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC",
         charset_read_windows_1252, 0},
        {"a bar as text", "one|two\n", false, convert_fits, "one\xE2\x94\x82two", charset_read_utf8, 0},
        {"a bar as a line break", "one|two\n", true, convert_fits, "one|two", charset_read_utf8, 0},
        {"no form in code page 437", "\xCF\x89 \xD0\x96 \xF0\x9F\x98\x80 ok", false, convert_fits,
         "\xCF\x89 \xD0\x96 \xF0\x9F\x98\x80 ok", charset_read_utf8, 0},
        {"the mark and C1 controls inside", "\xEF\xBB\xBF" "a\xC2\x85" "b\xEF\xBB\xBF" "c", false, convert_fits, "abc",
         charset_read_utf8, 0},
        {"a combining accent", "e\xCC\x81t\xC3\xA9", false, convert_fits, "e\xCC\x81t\xC3\xA9", charset_read_utf8, 0},
        {"a four-byte form beyond U+10FFFF: not UTF-8, so Windows-1252", "a\xF7\xB7\x90\x92" "b", false, convert_fits,
         "a\xC3\xB7\xC2\xB7\xE2\x80\x99" "b", charset_read_windows_1252, 0},
        {"blanks only", "  \n\t\xEF\xBB\xBF\r\n", false, convert_empty, "", charset_read_utf8, 0},
        {"too tall for 80x25", tall(18), false, convert_too_large, "", charset_read_utf8, 0},
        {"a line of 50 wide characters, 100 columns", times(50, chinese), false, convert_fits,
         times(35, chinese) + "|" + times(15, chinese), charset_read_utf8, 0},
    };
    std::unique_ptr<Charsets> charsets(new Charsets);
    ASSERT_TRUE(charset_open(charsets.get()));
    ConvertedEntry entry;
    for (const Case& c : utf8_cases) {
        EXPECT_EQ(convert_entry(charsets.get(), c.raw, c.bars_split_lines, bound_80x25, encoding_utf8, &entry), c.outcome)
            << c.what;
        EXPECT_EQ(entry.read_as, c.read_as) << c.what;
        if (c.outcome == convert_fits) {
            EXPECT_EQ(entry.text, c.text) << c.what;
            // Zero for any row, since UTF-8 has a form for each character.
            EXPECT_EQ(entry.no_form, 0) << c.what;
        }
    }
    charset_close(charsets.get());
}

TEST(ConvertEntry, should_give_two_threads_converting_at_once_what_one_gets_alone)
{
    // Starts at -1 so that a thread that set no result fails the test too.
    int wrong[2] = {-1, -1};
    // Each thread writes its own element, and both are read only after the joins, so no lock is
    // needed. 300 rounds of the seven rows make 2100 conversions a thread, to let the two overlap.
    std::thread first([&] { wrong[0] = mismatches(300); });
    std::thread second([&] { wrong[1] = mismatches(300); });
    first.join();
    second.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

} // namespace
