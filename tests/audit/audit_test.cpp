/*
 * Checks how entries are measured against a screen, how the scanner passes over the reads that
 * fit, and how the command line is read. Tables of hand-counted entries fix the exact limits;
 * random entries and files then compare the fast code with slower models from the support headers.
 * The UTF-8 measure is tied to the byte measure through a shadow text that must get the same
 * verdict. Each random test seeds its own generator with a constant, so a failure comes back on
 * every run and no test depends on another having run.
 */
#include "audit/arguments.h"
#include "audit/fitting_reads.h"
#include "audit/oversize.h"
#include "platform/byte_masks.h"
#include "support/audit_model.h"
#include "support/utf8_shadow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// What audit_limits gives for that screen: 80 - 8 = 72 columns and 25 - 6 = 19 display lines.
const AuditLimits screen_80_by_25 = {72, 19};

// Zero times gives an empty string, which random_file can ask for.
std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

TEST(EntryIsOversized, should_flag_entries_just_past_the_limits_of_an_80_by_25_screen)
{
    struct Case {
        std::string text;
        bool oversized;
    };
    // Only the last display line carries the LF in its count, and a bar belongs to neither of its
    // neighbours. So 72 letters fit before a bar, but only 71 before the LF. The number of display
    // lines is the number of bars plus one: 18 bars make 19 lines and fit, 19 bars make 20 and do
    // not.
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
    // The limits are the width less 8 and the height less 6, so they go below zero on a tiny
    // screen: 1 - 8 = -7 and 1 - 6 = -5. They must stay signed for that. 255 is the largest size
    // an unsigned char holds.
    const Case cases[] = {{80, 25, 72, 19}, {132, 43, 124, 37}, {255, 255, 247, 249}, {1, 1, -7, -5}};
    for (const Case& c : cases) {
        ScreenSize screen = {static_cast<unsigned char>(c.width), static_cast<unsigned char>(c.height)};
        AuditLimits limits = audit_limits(screen);
        EXPECT_EQ(limits.width_limit, c.width_limit) << c.width;
        EXPECT_EQ(limits.height_limit, c.height_limit) << c.height;
    }
    // Even a lone LF counts one column on one display line, which is more than -7 and -5.
    EXPECT_TRUE(entry_is_oversized("\n", audit_limits(ScreenSize{1, 1}))) << "nothing fits a tiny screen";
}

// Random texts made mostly of the bytes the measure looks at.
std::string random_text(std::mt19937& random, int max_length)
{
    // A plain array without a terminator, so sizeof is the number of choices, 8, and the NUL among
    // them is one of the choices.
    const char alphabet[] = {'a', 'b', '|', '|', '\n', '\0', '\r', 'z'};
    std::string text;
    int length = static_cast<int>(random() % static_cast<unsigned>(max_length + 1));
    // Drawn once for each text: from 0 to 39 bars in a thousand bytes. Some texts thus have hardly
    // a bar and long display lines, while others of about a thousand bytes have enough bars to
    // pass a limit of 19 or 37 lines.
    unsigned bar_weight = random() % 40;
    for (int i = 0; i < length; i++) {
        unsigned r = random() % 1000;
        if (r < bar_weight)
            text += '|';
        else if (r < bar_weight + 3)
            text += alphabet[random() % sizeof alphabet];
        else
            text += static_cast<char>('a' + r % 26);
    }
    return text;
}

// Half the texts end without an LF, like the last line of a file. The limits include a pair so
// small that nearly any text breaks it, a negative pair that nothing fits, and those of the
// largest screen.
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

// Files of lines of every sort: short and long, with and without bars,
// CRs anywhere, now and then a NUL or a Ctrl-Z, on the limits of several
// screens.
std::string random_file(std::mt19937& random, size_t size)
{
    // The size must be at least 1, since an empty result would make the modulo for the Ctrl-Z
    // divide by zero. The result may run past the size, as the last line is kept whole.
    std::string bytes;
    while (bytes.size() < size) {
        unsigned kind = random() % 20;
        // One line in twenty may run to 2499 bytes; the others stay below 200, near the width
        // limits in use.
        int length = kind == 0 ? static_cast<int>(random() % 2500) : static_cast<int>(random() % 200);
        std::string line = random_text(random, length);
        // Up to 39 bars, so up to 40 display lines: on both sides of the limits 19 and 37.
        if (kind == 1)
            line = repeat("ab|", static_cast<int>(random() % 40));
        // From 60 to 139 letters without a bar, on both sides of the width limits 72 and 124.
        if (kind == 2)
            line = std::string(60 + random() % 80, 'w');
        // Control bytes that are neither NUL, LF, CR nor Ctrl-Z are text.
        for (size_t i = 0; kind == 3 && i < line.size(); i += 1 + random() % 8)
            line[i] = static_cast<char>(0x0E + random() % 12);
        // Three lines in four end in CR LF. At least one byte is added each time round, so the
        // loop ends even when the line is empty.
        bytes += line + (random() % 4 ? "\r\n" : "\n");
    }
    // Now and then the data end at a Ctrl-Z within them.
    if (random() % 4 == 0)
        bytes[random() % bytes.size()] = 0x1A;
    return bytes;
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
    // Widths are columns, not bytes: 35 characters of two columns, an x and the LF make 72 and
    // fit, while 36 of them and the LF make 73 and do not. Before a bar no LF is counted, so there
    // the same 36 fit.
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
        // The shadow is held to the same table, because the random test below takes its verdict as
        // the right answer.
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
        // Two rounds in three use screens of at most 120 by 30, where entries of this length often
        // lie near a limit; the rest go up to 255 by 255. The largest draw, 1 + 254, still fits an
        // unsigned char.
        ScreenSize screen = {static_cast<unsigned char>(1 + random() % (round % 3 ? 120 : 255)),
                             static_cast<unsigned char>(1 + random() % (round % 3 ? 30 : 255))};
        AuditLimits limits = audit_limits(screen);
        std::string shadow = utf8_shadow(text);
        ASSERT_EQ(entry_is_oversized_utf8(text.c_str(), limits), entry_is_oversized(shadow.c_str(), limits))
            << testing::PrintToString(text) << " on " << int(screen.width) << "x" << int(screen.height);
    }
}

TEST(PassFittingReads, should_pass_over_just_the_reads_that_fit_in_one_piece)
{
    // Without the scanners there is nothing to compare, so the test is reported as skipped and not
    // as passed.
    if (!byte_masks_built)
        GTEST_SKIP() << "built without the scanners";
    std::mt19937 random(9);
    const AuditLimits limits[] = {screen_80_by_25, {124, 37}, {64, 5}, {63, 19}, {247, 249}, {-7, -5}};
    // Stops before a read known to be oversized, which the caller then
    // reports without measuring it again.
    int given_oversized = 0;
    for (int round = 0; round < 300; round++) {
        std::string bytes = random_file(random, 1000 + random() % 20000);
        for (AuditLimits l : limits) {
            for (bool wide : {false, true}) {
                // The wide scanner is run only where the processor has the instructions for it;
                // elsewhere the narrow one is still tested.
                if (wide && !cpu_has_avx2_and_bit_counts())
                    continue;
                const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
                int length = static_cast<int>(bytes.size());
                FittingReads passed = pass_fitting_reads_with(data, length, l, wide);
                // The model returns a description of what is wrong, empty when nothing is, so a
                // failure prints the reason itself.
                ASSERT_EQ(fitting_reads_fault(bytes, l, passed), "")
                    << "round " << round << " limits " << l.width_limit << "x" << l.height_limit
                    << (wide ? " wide" : "");
                given_oversized += passed.oversized > 0;
            }
        }
    }
    // Guards against a scanner that never reports an oversized read: the comparison above might
    // accept that, but this count would stay at 0.
    EXPECT_GT(given_oversized, 100);
}

TEST(AuditArguments, should_take_the_first_argument_as_help_or_the_path_as_typed)
{
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        std::string path;
        bool version = false;
    };
    // Only the first argument decides: "?" after a path is ignored, and so is "--version" there.
    // The long words must match exactly, in lower case and with nothing added.
    const Case cases[] = {
        {{}, false, "PITHIES.DAT"},
        {{"?"}, true, ""},
        {{"?x"}, true, ""},
        {{"/?"}, true, ""},
        {{"-?"}, true, ""},
        {{"x?"}, true, ""},
        {{"x"}, false, "x"},
        {{""}, false, ""},
        {{"ab?"}, false, "ab?"},
        {{"data/my-file.dat", "?"}, false, "data/my-file.dat"},   // only the first counts
        {{"--help"}, true, ""},
        {{"--help", "data.dat"}, true, ""},
        {{"--version"}, false, "", true},
        {{"--version", "?"}, false, "", true},
        {{"data.dat", "--version"}, false, "data.dat"},
        {{"--verbose"}, false, "--verbose"},    // any other word is a path
        {{"--HELP"}, false, "--HELP"},
        {{"--version=x"}, false, "--version=x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings = {"paudit"};
        strings.insert(strings.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers are taken after the last insertion, as growing the vector could move the
        // strings.
        for (std::string& s : strings)
            argv.push_back(&s[0]);
        // Ends argv as main receives it; the count passed to the scan leaves this null out.
        argv.push_back(nullptr);
        AuditArguments scanned = audit_scan_arguments(static_cast<int>(strings.size()), argv.data());
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(scanned.help, c.help) << label;
        EXPECT_EQ(scanned.version, c.version) << label;
        if (!c.help && !c.version) {
            EXPECT_EQ(scanned.data_path, c.path) << label;
            if (!c.arguments.empty()) {
                // Compares addresses, where the check before it compares the text.
                EXPECT_EQ(scanned.data_path, argv[1]) << "where it stands";
            }
        }
    }
}

TEST(AuditArguments, should_keep_a_long_path_whole)
{
    std::string path = "/" + repeat("some-folder/", 100) + "file.dat";
    std::string expected = path;
    // The scan takes pointers to non-const char, hence the cast for the literal. The count of 2
    // covers the program name and the path.
    std::vector<char*> argv = {const_cast<char*>("paudit"), &path[0], nullptr};
    AuditArguments scanned = audit_scan_arguments(2, argv.data());
    // The same address and, below, the same text: the path is neither copied into a buffer of
    // limited size nor cut where it stands.
    EXPECT_EQ(scanned.data_path, &path[0]);
    EXPECT_EQ(std::string(scanned.data_path), expected);
}

} // namespace
