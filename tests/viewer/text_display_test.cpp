#include "viewer/text_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The line end is a LF alone: the CR of a CR LF is the file's, not
// text, even where the read stopped between the two. Every other CR is
// the entry's own and stays.
TEST(ShowEntryText, should_write_the_title_then_the_entry_with_each_bar_as_a_line_feed_and_a_bare_lf_to_end_it)
{
    struct Case {
        std::string entry;
        std::string shown;
        bool cut_before_lf = false;
    };
    const std::string long_line(600, 'x');   // more than one chunk of output
    const std::string full(1022, 'f');       // with a CR, a whole entry buffer
    const Case cases[] = {
        {"Hello|World\r\n", "Hello\nWorld\n"},
        {"Hello|World\n", "Hello\nWorld\n"},
        {"Hello|World", "Hello\nWorld"},
        {"Over\rstrike\r\r\n", "Over\rstrike\r\n"},      // only the CR in front of the LF goes
        {"bar|\r\n", "bar\n\n"},
        {"\r\n", "\n"},
        {"\r", "\r"},
        {"last\r", "last\r"},                              // no LF after it in the file
        {full + "\r", full, true},                          // the LF stayed in the file
        {full + "\r", full + "\r", false},
        {"|lead|", "\nlead\n"},
        {"", ""},
        {"", "", true},
        {long_line + "|" + long_line, long_line + "\n" + long_line},
        {long_line + "|" + long_line + "\r\n", long_line + "\n" + long_line + "\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        show_entry_text("Monday", c.entry.c_str(), c.cut_before_lf, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry);
        testing::internal::CaptureStdout();
        show_entry_text("Monday", c.entry.c_str(), c.cut_before_lf, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry) << " from a UTF-8 data file";
    }
}

// Away from a terminal a UTF-8 entry goes out as a code page 437 one
// does, byte for byte but the CR of its line end, ill-formed parts and
// U+FEFF included.
TEST(ShowEntryText, should_write_a_utf8_entry_to_a_pipe_as_its_bytes)
{
    struct Case {
        std::string entry;
        std::string shown;
    };
    const Case cases[] = {
        {"\xD0\xA0\xD1\x83|\xE4\xB8\xAD\r\n", "\xD0\xA0\xD1\x83\n\xE4\xB8\xAD\n"},
        {"\xEF\xBB\xBF" "a\xC2\x85\xE4\xB8|\x80", "\xEF\xBB\xBF" "a\xC2\x85\xE4\xB8\n\x80"},
        {"\xCC\x81\x1B[31m", "\xCC\x81\x1B[31m"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        show_entry_text("Monday", c.entry.c_str(), false, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry);
    }
}

} // namespace
