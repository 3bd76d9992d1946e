// The viewer on a pseudo-terminal, as the foreground job of a session,
// with a terminal emulator for a screen.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const char* const prompt = "Press a key....  Q to quit";

bool in_key_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO)) == 0 && (t.c_lflag & ISIG) != 0;
}

struct TerminalTest : testing::Test {
    TempDir dir;
    std::string data = dir.write("walk.dat", "First saying\r\nSecond|saying\r\nThird saying\r\n");

    PtyOptions options(bool answer = true)
    {
        PtyOptions o;
        o.answer_cursor_reports = answer;
        o.env = faketime_env("2024-01-15 10:00:00");
        o.env.push_back("LANG=C.UTF-8");
        return o;
    }

    size_t prompts(const PtySession& s) const
    {
        size_t count = 0;
        for (size_t at = s.output.find(prompt); at != std::string::npos; at = s.output.find(prompt, at + 1))
            count++;
        return count;
    }
};

TEST_F(TerminalTest, should_take_a_key_without_enter_and_leave_the_terminal_as_it_found_it)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt)) << framed(s.emulator->screen_text());
    EXPECT_TRUE(in_key_mode(s.mode())) << "no echo and no line editing while it waits, signals kept";
    EXPECT_EQ(s.emulator->row_text(2), "Monday's Thought...");
    EXPECT_EQ(s.emulator->row_text(4), "First saying");
    s.type("x");
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 2; })) << framed(s.emulator->screen_text());
    s.type("q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
    EXPECT_EQ(s.emulator->screen_text().find('x'), std::string::npos) << "keys are not echoed";
}

TEST_F(TerminalTest, should_restore_the_terminal_when_a_signal_ends_it)
{
    struct Case {
        int signal_number;
        bool typed;   // sent from the keyboard rather than by kill
        int exit_code;
    };
    const Case cases[] = {
        {SIGINT, true, 130}, {SIGQUIT, true, 131}, {SIGTERM, false, 143}, {SIGHUP, false, 129},
        {SIGINT, false, 130},
    };
    for (const Case& c : cases) {
        PtySession s(options());
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
        ASSERT_TRUE(s.wait_for_text(prompt));
        ASSERT_TRUE(in_key_mode(s.mode()));
        if (c.typed)
            s.type(c.signal_number == SIGINT ? "\x03" : "\x1c");
        else
            s.signal(c.signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << "signal " << c.signal_number;
        EXPECT_EQ(s.exit_code, c.exit_code) << "signal " << c.signal_number;
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "signal " << c.signal_number;
    }
}

TEST_F(TerminalTest, should_give_the_terminal_back_while_stopped_and_take_it_again_after)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    s.type("\x1a");   // Ctrl-Z
    ASSERT_TRUE(s.wait_for_state(JobState::stopped));
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "the shell gets its own mode back";
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_for_state(JobState::continued));
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    s.type("k");
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 2; }));
    s.type("Q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(TerminalTest, should_keep_keys_typed_before_the_cursor_report_arrives)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}, "", "q"));
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 1u) << "the q typed ahead answered the first prompt";
    EXPECT_EQ(s.emulator->screen_text().find("R"), std::string::npos) << "no trace of the report";
}

TEST_F(TerminalTest, should_go_on_when_the_terminal_does_not_report_its_cursor)
{
    PtySession s(options(false));
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt, 5000));
    s.type("q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 1u);
}

TEST_F(TerminalTest, should_take_escape_sequences_from_the_keyboard_as_extended_keys)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    s.type("\x1b[6~");   // Page Down: 0, then 81, the code of Q
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 2u);
}

TEST_F(TerminalTest, should_read_keys_from_a_pipe_while_the_terminal_is_the_screen)
{
    PtySession s(options());
    std::string six = dir.write("six.dat", "1 one\r\n2 two\r\n3 three\r\n4 four\r\n5 five\r\n6 six\r\n");
    std::string command = "printf 'x\\033[Aq' | " + std::string(PITHIES_BINARY) + " /A /T " + six;
    ASSERT_TRUE(s.start({"/bin/sh", "-c", command}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 4u) << "x moves on, Up is two codes (0 and H), then q ends it";
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(TerminalTest, should_end_the_walk_when_the_file_shrinks_under_it)
{
    // A first line longer than what the reader holds of the file, so
    // that the next read must go back to the file.
    std::string path = dir.write("long.dat", std::string(200000, 'x') + "\r\nnext\r\n");
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", path}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    s.type("x");
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 1u) << "nothing is left to show";
}

TEST_F(TerminalTest, should_end_at_once_with_the_help_screen_or_a_message)
{
    PtySession help(options());
    ASSERT_TRUE(help.start({PITHIES_BINARY, "/?"}));
    ASSERT_TRUE(help.wait_for_state(JobState::exited));
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.wait_for_text("Display this help screen"));
    EXPECT_TRUE(same_mode(help.mode(), help.first_mode));

    PtySession missing(options());
    ASSERT_TRUE(missing.start({PITHIES_BINARY, dir.at("missing.dat")}));
    ASSERT_TRUE(missing.wait_for_state(JobState::exited));
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(same_mode(missing.mode(), missing.first_mode));
}

} // namespace
