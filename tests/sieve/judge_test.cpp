// The run rule: which entries psieve sorts into pithies.bad, judged
// whole or in pieces, in code page 437 and in UTF-8 data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "sieve/judge.h"
#include "support/text_pieces.h"
#include "support/utf8_shadow.h"

namespace {

// count short display lines, one bar between each two.
std::string short_lines(int count)
{
    // The first line has no bar, so 20 lines make 20 letters and 19 bars, 39 bytes. A count of 0
    // still gives one line.
    std::string text = "a";
    for (int i = 1; i < count; i++)
        text += "|a";
    return text;
}

bool is_bad(const std::string& text, SieveLimits limits)
{
    // The length is passed along, so a NUL inside the text does not end it.
    return entry_is_bad(text.data(), static_cast<int>(text.size()), limits);
}

TEST(EntryIsBad, should_follow_the_run_rule_on_an_80_by_25_screen)
{
    // The limits are 80 - 8 = 72 and 25 - 4 = 21. An entry is bad once a run reaches 72 or the
    // number of runs reaches 21, so 71 and 20 are the largest that fit.
    const SieveLimits limits = sieve_limits(ScreenSize{80, 25});
    struct Case {
        std::string text;
        bool bad;
        const char* what;
    };
    // A bar belongs to the run it opens and the LF to the last run. That is why the widest line
    // that fits depends on its place: 71 when first of several, 70 in the middle or alone, 69 when
    // last, each a run of 71.
    const Case cases[] = {
        {times(70, 'x') + "\n", false, "one display line of 70, a run of 71 with its LF"},
        {times(71, 'x') + "\n", true, "one display line of 71"},
        {times(71, 'x') + "|ab|cd\n", false, "a first display line of 71"},
        {times(72, 'x') + "|ab|cd\n", true, "a first display line of 72"},
        {"ab|" + times(70, 'x') + "|cd\n", false, "a middle display line of 70, a run of 71 with its bar"},
        {"ab|" + times(71, 'x') + "|cd\n", true, "a middle display line of 71"},
        {"ab|" + times(69, 'x') + "\n", false, "a last display line of 69, a run of 71 with bar and LF"},
        {"ab|" + times(70, 'x') + "\n", true, "a last display line of 70"},
        {short_lines(20) + "\n", false, "20 display lines"},
        {short_lines(21) + "\n", true, "21 display lines"},
        {"\n", false, "only the LF"},
        {"", false, "no characters at all"},
        {times(71, 'x'), false, "a last line of 71 without a line end"},
        {"|" + times(70, 'x') + "\n", true, "a leading bar opens no run: one run of 72"},
        {"a||" + times(69, 'x') + "\n", false, "two bars in a row, then a run of 71"},
        {times(35, 'x') + std::string(1, '\0') + times(35, 'x') + "\n", true, "a NUL counts like any byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_bad(c.text, limits), c.bad) << c.what;
}

// The limits are the width less 8 and the height less 4, wrapped into 0 to 255. A 7 x 3 screen
// gives -1 for both, which becomes 255, so a tiny screen can have very generous limits.
TEST(EntryIsBad, should_take_its_limits_from_the_screen_modulo_256)
{
    struct Case {
        ScreenSize size;
        int width;
        int height;
    };
    const Case cases[] = {
        {{80, 25}, 72, 21}, {{255, 255}, 247, 251}, {{8, 4}, 0, 0}, {{1, 1}, 249, 253}, {{7, 3}, 255, 255},
    };
    for (const Case& c : cases) {
        SieveLimits limits = sieve_limits(c.size);
        // The braces turn the unsigned char into an int, so that a failure prints a number and not
        // a character.
        EXPECT_EQ(limits.width_limit, c.width) << int{c.size.width};
        EXPECT_EQ(limits.height_limit, c.height) << int{c.size.height};
    }
    // Limits of 0: every entry with a character is bad.
    const SieveLimits zero = sieve_limits(ScreenSize{8, 25});
    // One character makes a run of 1, which is past a width limit of 0. The empty text has no run
    // to compare, so it still passes.
    EXPECT_TRUE(is_bad("a", zero));
    EXPECT_FALSE(is_bad("", zero));
}

TEST(EntryIsBad, should_judge_an_entry_in_pieces_as_it_judges_it_whole)
{
    // The fixed seed gives the same entries in each run of the test, so a failure can be repeated.
    std::mt19937 random(5);
    const char alphabet[] = {'a', 'b', '|', '|', '\0', ' '};
    for (int round = 0; round < 2000; round++) {
        // Adding 1 to a remainder of 0 to 254 gives sizes from 1 to 255, which fit an unsigned
        // char and leave out 0.
        SieveLimits limits = sieve_limits(ScreenSize{static_cast<unsigned char>(1 + random() % 255),
                                                     static_cast<unsigned char>(1 + random() % 255)});
        std::string text;
        size_t length = random() % 600;
        // About three characters in four come from the two letters alone and the rest from all six
        // places. The bar holds two of those, so about one character in twelve is a bar and runs
        // vary in length.
        for (size_t i = 0; i < length; i++)
            text += alphabet[random() % (random() % 4 == 0 ? 6 : 2)];
        if (random() % 2)
            text += '\n';
        EntryRuns runs;
        entry_runs_start(&runs, limits);
        // A piece may be 0 bytes long: at then stays put and the loop tries again, which also
        // checks that adding nothing changes nothing.
        for (size_t at = 0; at < text.size();) {
            size_t piece = std::min(text.size() - at, static_cast<size_t>(random() % 80));
            entry_runs_add(&runs, text.data() + at, static_cast<int>(piece));
            at += piece;
        }
        ASSERT_EQ(entry_runs_bad(&runs), is_bad(text, limits)) << testing::PrintToString(text);
    }
}

bool is_bad_utf8(const std::string& text, SieveLimits limits)
{
    return entry_is_bad_utf8(text.data(), static_cast<int>(text.size()), limits);
}

// The run rule in a UTF-8 data file: a run counts its opening bar, the
// columns of its display line and the LF.
TEST(EntryIsBadUtf8, should_count_columns_on_an_80_by_25_screen)
{
    // The same limits as in the byte test, 72 and 21, but now compared with columns.
    const SieveLimits limits = sieve_limits(ScreenSize{80, 25});
    // Three bytes but two columns: 35 of them take 105 bytes and 70 columns, so counting bytes
    // would wrongly call the first case bad.
    const std::string cjk = "\xE4\xB8\xAD";
    // A combining accent adds no column after a letter. Right after a bar it has nothing to join
    // and takes one, so bar, accent, 68 letters and LF make 71.
    const std::string acute = "\xCC\x81";
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        bool bad;
        const char* what;
    };
    const Case cases[] = {
        {repeat(cjk, 35) + "\n", false, "70 columns, a run of 71 with its LF"},
        {repeat(cjk, 35) + "x\n", true, "71 columns, a run of 72"},
        {"ab|" + repeat(cjk, 35) + "|cd\n", false, "a middle run of 71 with its bar"},
        {"ab|" + repeat(cjk, 35) + "x|cd\n", true, "a middle run of 72"},
        {"|" + acute + times(68, 'x') + "\n", false, "a bar first, then a mark on a cell of its own: 71"},
        {"|" + acute + times(69, 'x') + "\n", true, "... 72"},
        {repeat("e" + acute, 70) + "\n", false, "marks join their letters"},
        {repeat("\xC2\x9B", 71) + "\n", true, "C1 controls count 1 each"},
        {times(35, 'x') + std::string(1, '\0') + times(35, 'x') + "\n", true, "a NUL counts 1"},
        {mark + "|" + times(70, 'x') + "\n", true, "U+FEFF opens no run: the bar does, a run of 72"},
        {mark + "|ab|" + times(68, 'x') + "\n", false, "... and the runs after it are as without it"},
        {repeat(mark, 3) + short_lines(20) + "\n", false, "20 runs behind three U+FEFF"},
        {mark, false, "only U+FEFF: no run at all"},
        {"\xEF\xBB|" + times(69, 'x') + "\n", false, "a U+FEFF cut short is a character of the first run"},
        {times(71, 'x') + "\xE4\xB8", true, "a sequence cut by the entry's end counts 1: 71 + 1"},
        {times(70, 'x') + "\xE4\xB8", false, "70 + 1"},
    };
    // Each text is judged directly and through its ASCII shadow by the byte rule. These
    // hand-worked answers also check the shadow, which the random test below takes as its
    // reference.
    for (const Case& c : cases) {
        EXPECT_EQ(is_bad_utf8(c.text, limits), c.bad) << c.what;
        EXPECT_EQ(is_bad(utf8_shadow(c.text), limits), c.bad) << c.what << ", as its shadow";
    }
    // With a height limit of 1 a single run is already too many, so the verdict shows whether the
    // text has a run at all.
    const SieveLimits one_row = {72, 1};
    EXPECT_FALSE(is_bad_utf8(mark + mark, one_row)) << "no run, however low the screen";
    EXPECT_TRUE(is_bad_utf8("\xEF\xBB", one_row)) << "part of a U+FEFF is a run";
}

// Random entries of every kind of unit at random screen sizes: each is
// judged as its ASCII shadow is, held whole or cut into pieces anywhere
// (the pieces of an entry longer than a read).
TEST(EntryIsBadUtf8, should_judge_an_entry_as_its_ascii_shadow_whole_or_in_pieces)
{
    std::mt19937 random(22);
    for (int round = 0; round < 30000; round++) {
        // Every fourth round leaves off the LF, so the entry may end in the middle of a character.
        std::string text = random_utf8_entry(random, 1021) + (round % 4 ? "\n" : "");
        // Two rounds in three stay within 120 x 30 and the third goes up to 255 x 255. Widths
        // below 8 and heights below 4 wrap to large limits here too.
        ScreenSize screen = {static_cast<unsigned char>(1 + random() % (round % 3 ? 120 : 255)),
                             static_cast<unsigned char>(1 + random() % (round % 3 ? 30 : 255))};
        SieveLimits limits = sieve_limits(screen);
        // The expected verdict comes from the byte rule on the shadow, not from the UTF-8 code
        // under test.
        bool expected = is_bad(utf8_shadow(text), limits);
        ASSERT_EQ(is_bad_utf8(text, limits), expected)
            << testing::PrintToString(text) << " on " << int(screen.width) << "x" << int(screen.height);
        EntryRuns runs;
        entry_runs_start_utf8(&runs, limits);
        // Odd rounds cut pieces of 0 to 4 bytes and even ones up to 79. A cut can fall inside a
        // character, so runs has to carry the unfinished bytes from one call to the next.
        for (size_t at = 0; at < text.size();) {
            size_t piece = std::min(text.size() - at, static_cast<size_t>(random() % (round % 2 ? 5 : 80)));
            entry_runs_add(&runs, text.data() + at, static_cast<int>(piece));
            at += piece;
        }
        // Without an LF nothing before this call tells that the entry is over, so a character
        // still unfinished has to be counted here, as it is when the entry is judged whole.
        ASSERT_EQ(entry_runs_bad(&runs), expected) << testing::PrintToString(text) << " in pieces";
    }
}

} // namespace
