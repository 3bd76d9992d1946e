// The viewer's plain text on a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/control_entry.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const char* const monday = "2024-01-15 10:00:00";

struct TextTerminalTest : testing::Test {
    TempDir dir;
    // Without a line end every offset gives the one entry.
    std::string controls = dir.write("controls.dat", control_entry);

    PtyOptions options(const std::string& lang = "C.UTF-8")
    {
        PtyOptions o;
        o.env = faketime_env(monday);
        o.env.insert(o.env.end(), {"LANG=" + lang, "LC_ALL=", "LC_CTYPE="});
        return o;
    }
};

TEST_F(TextTerminalTest, should_show_each_byte_of_an_entry_as_its_glyph_and_send_no_control)
{
    struct Case {
        const char* lang;
        bool utf8;
    };
    for (const Case& c : {Case{"C.UTF-8", true}, Case{"C", false}}) {
        PtySession s(options(c.lang));
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/T", controls}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0);
        const Emulator& e = *s.emulator;
        EXPECT_EQ(e.row_text(2), "Monday's Thought...") << c.lang;
        EXPECT_EQ(e.row_text(4), control_entry_row("", c.utf8)) << c.lang << framed(e.screen_text());
        EXPECT_EQ(colored_columns(e, 4), "") << c.lang;
        EXPECT_EQ(e.titles_set, 0) << c.lang;
        EXPECT_EQ(e.bells, 2) << c.lang << ": BEL keeps its meaning";
    }
}

} // namespace
