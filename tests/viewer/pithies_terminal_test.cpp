// The viewer on a pseudo-terminal, as the foreground job of a session,
// with a terminal emulator for a screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/crash_signals.h"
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

    // At the first prompt: x moves on without Enter and unechoed to the
    // second entry and its prompt, and q ends the walk with the terminal
    // as it was.
    void expect_keys_without_enter(PtySession& s)
    {
        s.type("x");
        ASSERT_TRUE(s.wait_until([&] {
            size_t second = s.output.find("Second");
            return second != std::string::npos && s.output.find(prompt, second) != std::string::npos;
        })) << framed(s.emulator->screen_text());
        s.type("q");
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
        EXPECT_EQ(s.emulator->screen_text().find('x'), std::string::npos) << "keys are not echoed";
    }
};

TEST_F(TerminalTest, should_take_a_key_without_enter_and_leave_the_terminal_as_it_found_it)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt)) << framed(s.emulator->screen_text());
    EXPECT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }))
        << "no echo and no line editing while it waits, signals kept";
    EXPECT_EQ(s.emulator->row_text(2), "Monday's Thought...");
    EXPECT_EQ(s.emulator->row_text(4), "First saying");
    expect_keys_without_enter(s);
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
        ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
        if (c.typed)
            s.type(c.signal_number == SIGINT ? "\x03" : "\x1c");
        else
            s.signal(c.signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << "signal " << c.signal_number;
        EXPECT_EQ(s.exit_code, c.exit_code) << "signal " << c.signal_number;
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "signal " << c.signal_number;
        EXPECT_TRUE(s.wait_until([&] { return s.emulator->cursor_x() == 1; }, 2000))
            << "the prompt's line is ended, so the shell's starts a line of its own: signal " << c.signal_number
            << framed(s.emulator->screen_text());
    }
}

TEST_F(TerminalTest, should_restore_the_terminal_and_end_by_a_signal_that_ends_programs)
{
    std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGABRT};
    // Under a sanitizer these stay the sanitizer's.
    if (console_catches_crash_signals)
        signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS});
    for (int signal_number : signals) {
        const char* name = strsignal(signal_number);
        PtySession s(options());
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
        ASSERT_TRUE(s.wait_for_text(prompt)) << name;
        ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); })) << name;
        s.signal(signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::signaled)) << name;
        EXPECT_EQ(s.end_signal, signal_number) << "the parent sees what ended it: " << name;
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << name;
        EXPECT_TRUE(s.wait_until([&] { return s.emulator->cursor_x() == 1; }, 2000)) << name;
    }
}

TEST_F(TerminalTest, should_leave_the_terminal_to_the_shell_once_it_has_given_it_back)
{
    // The job is put in the background, stopped (Ctrl-Z) or not; the
    // shell's line editor sets a mode of its own for its prompt; then
    // kill %1, which sends SIGTERM and SIGCONT. A job that gave the
    // terminal back as it stopped leaves the editor's mode; one that
    // still holds its key mode puts the terminal back.
    for (bool stopped : {true, false}) {
        PtySession s(options());
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
        ASSERT_TRUE(s.wait_for_text(prompt));
        ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
        if (stopped) {
            s.type("\x1a");
            ASSERT_TRUE(s.wait_for_state(JobState::stopped));
        }
        s.take_terminal();
        ASSERT_TRUE(s.wait_until([&] { return !s.job_in_foreground(); }));
        termios editor = s.first_mode;
        editor.c_lflag &= ~(ICANON | ECHO | ECHOCTL);
        editor.c_cc[VMIN] = 1;
        editor.c_cc[VTIME] = 0;
        ASSERT_EQ(tcsetattr(s.master, TCSANOW, &editor), 0);
        s.signal(SIGTERM);
        s.signal(SIGCONT);
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << (stopped ? "stopped" : "running");
        EXPECT_EQ(s.exit_code, 143);
        if (stopped)
            EXPECT_TRUE(same_mode(s.mode(), editor)) << "the line editor's mode is kept";
        else
            EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "the key mode is given back";
    }
}

TEST_F(TerminalTest, should_take_keys_without_enter_once_brought_from_the_background)
{
    // Started with &, the viewer has no terminal to draw on and shows
    // plain text; fg brings it to the foreground at its prompt.
    PtyOptions o = options();
    o.background = true;
    PtySession s(o);
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}));
    ASSERT_TRUE(s.wait_for_text(prompt)) << framed(s.emulator->screen_text());
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "the background leaves the terminal alone";
    s.foreground();
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    expect_keys_without_enter(s);
}

TEST_F(TerminalTest, should_give_the_terminal_back_while_stopped_and_take_it_again_after)
{
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    // Stopped once it waits for the key, not while it writes the prompt.
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    s.type("\x1a");   // Ctrl-Z
    ASSERT_TRUE(s.wait_for_state(JobState::stopped));
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "the shell gets its own mode back";
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_for_state(JobState::continued));
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    // Going on in the foreground, it writes its prompt again.
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 2; }));
    s.type("k");
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 3; }));
    s.type("Q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(TerminalTest, should_write_the_prompt_again_when_brought_back_after_a_stop)
{
    // The shell writes its lines while the walk is stopped; after fg the
    // walk's prompt stands on the line it waits on, as a window is
    // painted again.
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    s.type("\x1a");   // Ctrl-Z
    ASSERT_TRUE(s.wait_for_state(JobState::stopped));
    s.take_terminal();
    ASSERT_TRUE(s.wait_until([&] { return !s.job_in_foreground(); }));
    s.emulator->feed("\r\n[1]+  Stopped    pithies /A /T walk.dat\r\n$ fg\r\npithies /A /T walk.dat\r\n");
    int row = s.emulator->cursor_y();
    s.foreground();
    ASSERT_TRUE(s.wait_until([&] { return s.emulator->row_text(row) == prompt; })) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.emulator->cursor_y(), row);
    EXPECT_EQ(s.emulator->cursor_x(), static_cast<int>(std::strlen(prompt)) + 1);
    ASSERT_TRUE(s.wait_until([&] { return in_key_mode(s.mode()); }));
    s.type("x");
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 3; })) << "the walk goes on: " << framed(s.emulator->screen_text());
    EXPECT_EQ(s.emulator->row_text(row + 4), "Second") << framed(s.emulator->screen_text());
    s.type("q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
}

TEST_F(TerminalTest, should_leave_the_terminal_alone_when_it_needs_no_window_and_no_key)
{
    // On a terminal that does not answer cursor reports, a query would
    // hold the program up and take what was typed ahead from the next
    // program, here the shell's read.
    const std::vector<std::string> runs[] = {{"/T", data}, {"'?'"}, {"/?"}, {dir.at("missing.dat")}};
    for (const std::vector<std::string>& arguments : runs) {
        std::string command = PITHIES_BINARY;
        for (const std::string& argument : arguments)
            command += " " + argument;
        PtySession s(options(false));
        ASSERT_TRUE(s.start({"/bin/sh", "-c", command + "; read line; echo \"next: $line\""}, "", "keep\n"));
        bool mode_changed = false;
        ASSERT_TRUE(s.wait_until([&] {
            mode_changed = mode_changed || !same_mode(s.mode(), s.first_mode);
            return s.state == JobState::exited;
        })) << command << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0) << command;
        EXPECT_NE(s.emulator->screen_text().find("next: keep"), std::string::npos)
            << "what was typed ahead is left for the next program: " << command << framed(s.emulator->screen_text());
        EXPECT_EQ(s.output.find("\x1b[6n"), std::string::npos) << "no cursor query: " << command;
        EXPECT_FALSE(mode_changed) << "no change of mode: " << command;
    }
}

TEST_F(TerminalTest, should_keep_keys_typed_before_the_cursor_report_arrives)
{
    // The cursor is asked for before the first window: a key typed ahead
    // is kept for the window's wait.
    std::string one = dir.write("one.dat", "First saying\r\n");
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", one}, "", "q"));
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_NE(s.output.find("\x1b[6n"), std::string::npos) << "the cursor was asked for";
    EXPECT_NE(s.output.find("First saying"), std::string::npos) << "the window was drawn";
    EXPECT_EQ(s.emulator->screen_text().find("R"), std::string::npos) << "no trace of the report";
}

TEST_F(TerminalTest, should_go_on_when_the_terminal_does_not_report_its_cursor)
{
    std::string one = dir.write("one.dat", "First saying\r\n");
    PtySession s(options(false));
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", one}));
    ASSERT_TRUE(s.wait_for_text("First saying", 5000));
    s.type("q");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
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
