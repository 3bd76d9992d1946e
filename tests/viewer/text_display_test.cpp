#include "viewer/text_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShowEntryText, should_write_the_title_then_the_entry_with_each_bar_as_a_line_feed)
{
    struct Case {
        std::string entry;
        std::string shown;
    };
    const std::string long_line(600, 'x');   // more than one chunk of output
    const Case cases[] = {
        {"Hello|World\r\n", "Hello\nWorld\r\n"},
        {"|lead|", "\nlead\n"},
        {"", ""},
        {long_line + "|" + long_line, long_line + "\n" + long_line},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        show_entry_text("Monday", c.entry.c_str(), false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry);
    }
}

// Away from a terminal a UTF-8 entry goes out as a code page 437 one
// does, byte for byte, ill-formed parts and U+FEFF included.
TEST(ShowEntryText, should_write_a_utf8_entry_to_a_pipe_as_its_bytes)
{
    struct Case {
        std::string entry;
        std::string shown;
    };
    const Case cases[] = {
        {"\xD0\xA0\xD1\x83|\xE4\xB8\xAD\r\n", "\xD0\xA0\xD1\x83\n\xE4\xB8\xAD\r\n"},
        {"\xEF\xBB\xBF" "a\xC2\x85\xE4\xB8|\x80", "\xEF\xBB\xBF" "a\xC2\x85\xE4\xB8\n\x80"},
        {"\xCC\x81\x1B[31m", "\xCC\x81\x1B[31m"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        show_entry_text("Monday", c.entry.c_str(), true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry);
    }
}

} // namespace
