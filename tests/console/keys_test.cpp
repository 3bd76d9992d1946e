/*
 * Feeds raw terminal input to the key decoder and to the search for a cursor report, and checks
 * how many bytes each takes and what it makes of them. A decoded key has either a character code
 * with scan -1, or code 0 with a PC scan code, where scan 0 marks an unknown key. A consumed count
 * of 0 asks the caller for more bytes, unless the final flag says that none will come. The report
 * search works on the same kind of input, but may find its sequence behind other keys.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

KeyDecode decode(const std::string& bytes, bool final = true)
{
    return key_decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), final);
}

TEST(KeyDecode, should_turn_terminal_sequences_into_pc_key_codes)
{
    struct Case {
        const char* bytes;
        int consumed;
        int code;
        int scan;
    };
    // A modifier is dropped: ESC [1;5A gives scan 72 just as ESC [A does. The final R has two
    // uses: ESC [1;2R is a key with scan 61, while ESC [12;40R has the form of a cursor report and
    // is taken whole as an unknown key.
    const Case cases[] = {
        {"a", 1, 'a', -1},
        {"\r", 1, 13, -1},
        {"\x1b[A", 3, 0, 72},     {"\x1b[B", 3, 0, 80},    {"\x1b[C", 3, 0, 77},    {"\x1b[D", 3, 0, 75},
        {"\x1bOA", 3, 0, 72},     {"\x1bOD", 3, 0, 75},    {"\x1b[H", 3, 0, 71},    {"\x1b[F", 3, 0, 79},
        {"\x1bOH", 3, 0, 71},     {"\x1bOF", 3, 0, 79},    {"\x1b[1~", 4, 0, 71},   {"\x1b[7~", 4, 0, 71},
        {"\x1b[4~", 4, 0, 79},    {"\x1b[8~", 4, 0, 79},   {"\x1b[2~", 4, 0, 82},   {"\x1b[3~", 4, 0, 83},
        {"\x1b[5~", 4, 0, 73},    {"\x1b[6~", 4, 0, 81},   {"\x1bOP", 3, 0, 59},    {"\x1bOS", 3, 0, 62},
        {"\x1b[11~", 5, 0, 59},   {"\x1b[15~", 5, 0, 63},  {"\x1b[17~", 5, 0, 64},  {"\x1b[21~", 5, 0, 68},
        {"\x1b[23~", 5, 0, 133},  {"\x1b[24~", 5, 0, 134}, {"\x1b[[A", 4, 0, 59},   {"\x1b[[E", 4, 0, 63},
        {"\x1b[Z", 3, 0, 15},     {"\x1b[1;5A", 6, 0, 72}, {"\x1b[3;2~", 6, 0, 83}, {"\x1b[1;2R", 6, 0, 61},
        // Consumed whole, as one key we do not know.
        {"\x1b[99~", 5, 0, 0},    {"\x1b[12;40R", 8, 0, 0}, {"\x1b[?1u", 5, 0, 0},  {"\x1bOx", 3, 0, 0},
        // A sequence takes only its own bytes.
        {"\x1b[Aq", 3, 0, 72},
        // ESC and an ordinary byte: Esc, and the byte after it on its own.
        {"\x1bx", 1, 27, -1},
    };
    for (const Case& c : cases) {
        KeyDecode key = decode(c.bytes, false);
        // Leaves out the first byte, so that no raw ESC reaches the terminal that shows a failure.
        std::string shown = std::string(c.bytes).substr(1);
        EXPECT_EQ(key.consumed, c.consumed) << "ESC" << shown;
        EXPECT_EQ(key.code, c.code) << "ESC" << shown;
        EXPECT_EQ(key.scan, c.scan) << "ESC" << shown;
    }
}

TEST(KeyDecode, should_wait_for_the_rest_of_a_sequence_unless_no_more_is_coming)
{
    struct Case {
        const char* bytes;
        int consumed_final;
        int code_final;
        int scan_final;
    };
    // With nothing more to come, ESC and ESC O both give the Esc key and take one byte, which
    // leaves the O as a key of its own. Once ESC [ has been read, the whole fragment is taken as
    // one unknown key instead.
    const Case cases[] = {
        {"\x1b", 1, 27, -1},
        {"\x1bO", 1, 27, -1},
        {"\x1b[", 2, 0, 0},
        {"\x1b[1", 3, 0, 0},
        {"\x1b[1;5", 5, 0, 0},
        {"\x1b[[", 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes, false).consumed, 0) << "more may come after ESC" << (c.bytes + 1);
        KeyDecode key = decode(c.bytes, true);
        EXPECT_EQ(key.consumed, c.consumed_final) << (c.bytes + 1);
        EXPECT_EQ(key.code, c.code_final) << (c.bytes + 1);
        EXPECT_EQ(key.scan, c.scan_final) << (c.bytes + 1);
    }
}

TEST(KeyDecode, should_cut_off_a_sequence_that_never_ends)
{
    // 102 bytes without a final byte. Even with more input possible the decoder has to take some
    // of them, or a caller that waits on 0 would wait for good.
    std::string endless = "\x1b[" + std::string(100, '1');
    KeyDecode key = decode(endless, false);
    EXPECT_GT(key.consumed, 0);
    EXPECT_LT(key.consumed, 100);
    EXPECT_EQ(key.code, 0);
}

TEST(CursorReport, should_find_the_report_among_typed_keys)
{
    struct Case {
        std::string bytes;
        bool found;
        int start, length, row, column;
    };
    // In the second case the report starts at 2, behind a and b, and its length of 6 covers ESC
    // [3;7R without the c and d after it. Both numbers and the final R are needed for a report to
    // be found.
    const Case cases[] = {
        {"\x1b[12;40R", true, 0, 8, 12, 40},
        {"ab\x1b[3;7Rcd", true, 2, 6, 3, 7},
        {"\x1b[A\x1b[25;132R", true, 3, 9, 25, 132},
        {"\x1b[12;40", false, 0, 0, 0, 0},
        {"\x1b[;5R", false, 0, 0, 0, 0},
        {"\x1b[5R", false, 0, 0, 0, 0},
        {"q", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CursorReport report = {};
        // The size goes in as columns, then rows, while the report itself gives the row first.
        bool found = cursor_report_find(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                        static_cast<int>(c.bytes.size()), 132, 43, &report);
        EXPECT_EQ(found, c.found) << c.bytes.substr(1);
        if (found && c.found) {
            EXPECT_EQ(report.start, c.start);
            EXPECT_EQ(report.length, c.length);
            EXPECT_EQ(report.row, c.row);
            EXPECT_EQ(report.column, c.column);
            EXPECT_TRUE(report.on_screen);
        }
    }
}

TEST(CursorReport, should_take_only_a_cell_of_the_terminal_as_an_answer)
{
    struct Case {
        const char* bytes;
        int columns, rows;
        bool on_screen;
    };
    // Cells count from 1 and the limits are inclusive: 25;80 is on an 80 x 25 screen, 26;5 and
    // 20;81 are not. A report off the screen is still found, with its full length, so its bytes
    // can be taken out of the input.
    const Case cases[] = {
        {"\x1b[1;1R", 80, 25, true},       {"\x1b[25;80R", 80, 25, true},
        {"\x1b[0;0R", 80, 25, false},      {"\x1b[0;5R", 80, 25, false},
        {"\x1b[5;0R", 80, 25, false},      {"\x1b[412;0R", 80, 25, false},
        {"\x1b[26;5R", 80, 25, false},     {"\x1b[20;81R", 80, 25, false},
        // Past the 255 that the screen is capped at, where the terminal is
        // that large.
        {"\x1b[280;290R", 300, 300, true}, {"\x1b[280;290R", 255, 255, false},
        // A terminal that gives no size bounds nothing but the 0.
        {"\x1b[999;999R", 0, 0, true},     {"\x1b[0;999R", 0, 0, false},
    };
    for (const Case& c : cases) {
        CursorReport report = {};
        ASSERT_TRUE(cursor_report_find(reinterpret_cast<const unsigned char*>(c.bytes), static_cast<int>(std::strlen(c.bytes)),
                                       c.columns, c.rows, &report))
            << (c.bytes + 1);
        EXPECT_EQ(report.on_screen, c.on_screen) << (c.bytes + 1) << " on " << c.columns << " x " << c.rows;
        EXPECT_EQ(report.length, static_cast<int>(std::strlen(c.bytes))) << "consumed whole: " << (c.bytes + 1);
    }
}

} // namespace
