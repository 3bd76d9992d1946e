#include "viewer/window_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameMeasure, should_size_the_frame_by_the_widest_display_line_or_the_title)
{
    const std::string monday = " Monday's Thought... ";   // 21 characters
    const std::string forty(40, 'x');
    struct Case {
        std::string title;
        std::string entry;
        int span;
        int depth;
    };
    const Case cases[] = {
        {monday, "Hello|World\r\n", 29, 5},          // World, CR, LF and the NUL: 8
        {monday, "Hi\r\n", 29, 4},                   // the title plus 2 sets the width
        {" Wednesday's Thought... ", "Hi", 32, 4},
        {monday, forty + "|x\r\n", 46, 5},           // a line that a bar ends counts its bytes
        {monday, "x|" + forty + "\r\n", 49, 5},      // the last one 3 more after CR LF
        {monday, forty + "\n", 48, 4},
        {monday, forty, 47, 4},
        {monday, "end|\r\n", 29, 5},                 // an empty last display line
        {monday, "|||", 29, 7},
        {monday, "", 29, 4},
    };
    for (const Case& c : cases) {
        FrameSize frame = frame_measure(c.title.c_str(), c.entry.c_str(), false);
        EXPECT_EQ(frame.span, c.span) << testing::PrintToString(c.entry);
        EXPECT_EQ(frame.depth, c.depth) << testing::PrintToString(c.entry);
    }
}

// In a UTF-8 data file a display line counts the columns its
// characters take; a code page 437 entry of the same bytes counts them.
TEST(FrameMeasure, should_measure_a_utf8_entry_in_columns_and_a_code_page_437_one_in_bytes)
{
    struct Case {
        std::string entry;
        int utf8_span;
        int bytes_span;
    };
    // Under a title of one byte the frame is at least 9 wide (span 9).
    const Case cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", 15, 19},            // 8 columns and the NUL
        {"\xD0\x96\xD0\x96\xD0\x96\xD0\x96|x", 10, 14},                             // 4 columns before a bar
        {"e\xCC\x81\xCC\x81\xCC\x81\xCC\x81|\r\n", 9, 15},                          // 1 column
        {"\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x9D\xA4\xEF\xB8\x8F|", 10, 18},            // 4 columns
        {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF|", 9, 15},                            // none
        {"\xFF\xFE\xC2\x85\xE4\xB8", 11, 13},                                        // 4 parts, the last cut
        {"abcdefghij\r\n", 19, 19},                                                  // ASCII alike
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_measure("T", c.entry.c_str(), true).span, c.utf8_span) << testing::PrintToString(c.entry);
        EXPECT_EQ(frame_measure("T", c.entry.c_str(), false).span, c.bytes_span) << testing::PrintToString(c.entry);
        EXPECT_EQ(frame_measure("T", c.entry.c_str(), true).depth, frame_measure("T", c.entry.c_str(), false).depth);
    }
}

TEST(FrameFits, should_leave_two_columns_and_four_rows_of_the_screen_free)
{
    struct Case {
        int width;
        int height;
        bool fits;
    };
    const FrameSize frame = {29, 5};
    const Case cases[] = {
        {32, 10, true}, {31, 10, false}, {32, 9, false}, {80, 25, true}, {255, 255, true}, {1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_fits(frame, c.width, c.height), c.fits) << c.width << " x " << c.height;

    // On 80 x 25: 17 display lines at most, a display line before a bar of
    // 71 bytes, a last one before CR LF of 68.
    const std::string title = " Monday's Thought... ";
    std::string seventeen = "a";
    for (int i = 1; i < 17; i++)
        seventeen += "|a";
    const std::string longest_first = std::string(71, 'x') + "|y\r\n";
    const std::string longest_last = "y|" + std::string(68, 'x') + "\r\n";
    const std::string too_long_last = "y|" + std::string(69, 'x') + "\r\n";
    EXPECT_TRUE(frame_fits(frame_measure(title.c_str(), seventeen.c_str(), false), 80, 25));
    EXPECT_FALSE(frame_fits(frame_measure(title.c_str(), (seventeen + "|a").c_str(), false), 80, 25));
    EXPECT_TRUE(frame_fits(frame_measure(title.c_str(), longest_first.c_str(), false), 80, 25));
    EXPECT_FALSE(frame_fits(frame_measure(title.c_str(), ("x" + longest_first).c_str(), false), 80, 25));
    EXPECT_TRUE(frame_fits(frame_measure(title.c_str(), longest_last.c_str(), false), 80, 25));
    EXPECT_FALSE(frame_fits(frame_measure(title.c_str(), too_long_last.c_str(), false), 80, 25));
}

} // namespace
