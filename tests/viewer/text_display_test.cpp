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
        show_entry_text("Monday", c.entry.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMonday's Thought...\n\n" + c.shown + "\n")
            << testing::PrintToString(c.entry);
    }
}

} // namespace
