// The viewer's plain text on a pseudo-terminal, and where the window
// gives way to it: standard output a pipe or a file, a dumb terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/control_entry.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const char* const monday = "2024-01-15 10:00:00";

std::string shown(const std::string& entry_text)
{
    return "\nMonday's Thought...\n\n" + entry_text + "\n";
}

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

TEST_F(TextTerminalTest, should_send_a_pipe_or_a_file_the_bytes_as_they_are_and_the_terminal_nothing)
{
    // Without /T too: standard output is no place for a window.
    const std::string out = dir.at("out.txt");
    const std::string viewer = std::string(PITHIES_BINARY) + " ";
    const std::string commands[] = {
        viewer + "/T " + controls + " | cat > " + out,
        viewer + controls + " | cat > " + out,
        viewer + controls + " > " + out,
        viewer + "/C7 " + controls + " > " + out,
    };
    for (const std::string& command : commands) {
        PtySession s(options());
        ASSERT_TRUE(s.start({"/bin/sh", "-c", command}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited, 5000)) << command << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0) << command;
        EXPECT_EQ(read_file(out), shown(control_entry)) << command;
        EXPECT_EQ(s.emulator->screen_text(), std::string(25, '\n')) << command << framed(s.emulator->screen_text());
    }
}

// What goes down a pipe ends each entry with a LF alone, as text does
// on Unix: `pithies | cat -A` shows no ^M.
TEST_F(TextTerminalTest, should_end_each_entry_with_a_bare_lf_in_a_pipe)
{
    const std::string one = dir.write("one.dat", "A stitch in time|saves nine.\r\n");
    const std::string two = dir.write("two.dat", "First\r\nSecond\r\n");
    const std::string out = dir.at("out.txt");
    const std::string viewer = std::string(PITHIES_BINARY) + " ";
    const std::string prompt = "\n\nPress a key....  Q to quit\n";
    struct Case {
        std::string command;
        std::string written;
    };
    const Case cases[] = {
        {viewer + "/T " + one + " | cat > " + out, shown("A stitch in time\nsaves nine.\n")},
        {viewer + one + " | cat > " + out, shown("A stitch in time\nsaves nine.\n")},
        {"printf xy | " + viewer + "/A /T " + two + " | cat > " + out,
         shown("First\n") + prompt + shown("Second\n") + prompt},
    };
    for (const Case& c : cases) {
        PtySession s(options());
        ASSERT_TRUE(s.start({"/bin/sh", "-c", c.command}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited, 5000)) << c.command << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0) << c.command;
        EXPECT_EQ(read_file(out), c.written) << c.command;
    }
}

TEST_F(TextTerminalTest, should_show_plain_text_on_a_terminal_that_cannot_place_its_cursor)
{
    std::string data = dir.write("hello.dat", "Hello|World");
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {{"TERM=dumb"}, {PITHIES_BINARY, data}},
        {{"TERM="}, {PITHIES_BINARY, data}},
        {{}, {"/usr/bin/env", "-u", "TERM", PITHIES_BINARY, data}},
    };
    for (const Case& c : cases) {
        PtyOptions o = options();
        o.env.insert(o.env.end(), c.env.begin(), c.env.end());
        PtySession s(o);
        ASSERT_TRUE(s.start(c.argv));
        ASSERT_TRUE(s.wait_for_state(JobState::exited, 5000)) << c.argv[0] << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_EQ(s.emulator->row_text(2), "Monday's Thought...") << framed(s.emulator->screen_text());
        EXPECT_EQ(s.emulator->row_text(4), "Hello");
        EXPECT_EQ(s.emulator->row_text(5), "World");
    }
}

} // namespace
