// The programs on a pseudo-terminal with awkward inputs: the viewer's
// walk in text mode ended or upset while it waits for a key at its
// prompt, and file names that hold control sequences.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const char* const prompt = "Press a key....  Q to quit";

PtyOptions options()
{
    PtyOptions o;
    o.env = faketime_env("2024-01-15 10:00:00");
    o.env.push_back("LANG=C.UTF-8");
    return o;
}

size_t prompts(const PtySession& s)
{
    size_t count = 0;
    for (size_t at = s.output.find(prompt); at != std::string::npos; at = s.output.find(prompt, at + 1))
        count++;
    return count;
}

TEST(PromptTest, should_leave_the_terminal_as_it_found_it_when_a_signal_ends_the_wait)
{
    TempDir dir;
    std::string data = dir.write("walk.dat", "First saying\r\nSecond|saying\r\n");
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        PtySession s(options());
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", data}));
        ASSERT_TRUE(s.wait_for_text(prompt)) << framed(s.emulator->screen_text());
        // Waiting for its key: the console has taken the terminal.
        ASSERT_TRUE(s.wait_until([&] { return (s.mode().c_lflag & ECHO) == 0; }));
        s.signal(signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << "signal " << signal_number;
        EXPECT_EQ(s.exit_code, 128 + signal_number);
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "signal " << signal_number;
        EXPECT_TRUE(s.emulator->cursor_visible()) << "signal " << signal_number;
        // What the shell writes next comes out in the terminal's own colours.
        s.emulator->feed("\r\nZ");
        int x = s.emulator->cursor_x() - 1;
        int y = s.emulator->cursor_y();
        EXPECT_EQ(s.emulator->glyph(x, y), static_cast<unsigned>('Z')) << framed(s.emulator->screen_text());
        EXPECT_EQ(s.emulator->foreground(x, y), -1) << "signal " << signal_number;
        EXPECT_EQ(s.emulator->background(x, y), -1) << "signal " << signal_number;
    }
}

TEST(PromptTest, should_read_on_from_a_data_file_removed_while_it_waits)
{
    // A second entry longer than what the viewer holds of the file, so
    // that the entry after it is read from the file after the removal.
    TempDir dir;
    std::string path = dir.write("removed.dat", "First saying\r\n" + std::string(200000, 'x') + "\r\nLast saying\r\n");
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", "/T", path}));
    ASSERT_TRUE(s.wait_for_text(prompt));
    ASSERT_EQ(unlink(path.c_str()), 0);
    s.type("x");
    ASSERT_TRUE(s.wait_until([&] { return prompts(s) == 2; })) << framed(s.emulator->screen_text());
    s.type("x");
    ASSERT_TRUE(s.wait_for_text("Last saying")) << framed(s.emulator->screen_text());
    s.type("x");
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(prompts(s), 3u);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

// A file name reaches the terminal in the programs' messages as a UTF-8
// data file's text does, but that no byte keeps a control's meaning:
// here a name that would set the window's title, with a C1 control and
// a byte that is no UTF-8 after it. "café" stays as it is.
TEST(FileNameTest, should_show_a_name_in_a_message_as_text_and_send_no_control)
{
    const std::string name = "caf\xc3\xa9\x1b]0;pwned\x07\xc2\x85\xff.dat";
    const std::string upper = "CAF\xc3\xa9\x1b]0;PWNED\x07\xc2\x85\xff.DAT";
    struct Case {
        std::vector<std::string> argv;
        const char* locale;
        std::string shown;
    };
    // ← for ESC, • for BEL, U+FFFD for the C1 control and the stray byte.
    const std::string arrow = "\xe2\x86\x90";
    const std::string bullet = "\xe2\x80\xa2";
    const std::string replacement = "\xef\xbf\xbd";
    const Case cases[] = {
        {{PITHIES_BINARY, "missing-" + name}, "C.UTF-8",
         "Can't find missing-caf\xc3\xa9" + arrow + "]0;pwned" + bullet + replacement + replacement + ".dat."},
        {{PAUDIT_BINARY, name}, "C.UTF-8",
         "Reading CAF\xc3\xa9" + arrow + "]0;PWNED" + bullet + replacement + replacement + ".DAT ..."},
        {{PAUDIT_BINARY, "missing-" + name}, "C.UTF-8",
         "Unable to locate MISSING-CAF\xc3\xa9" + arrow + "]0;PWNED" + bullet + replacement + replacement + ".DAT"},
        {{PSIEVE_BINARY, name}, "C.UTF-8",
         "Sorting CAF\xc3\xa9" + arrow + "]0;PWNED" + bullet + replacement + replacement + ".DAT to PITHIES.OK"},
        // Plain letters and ? where the locale is not UTF-8.
        {{PITHIES_BINARY, "missing-" + name}, "C", "Can't find missing-cafe?]0;pwned???.dat."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write(name, "Hello|World\r\n");
        PtyOptions o = options();
        o.env.back() = std::string("LANG=") + c.locale;
        o.directory = dir.path;
        PtySession s(o);
        ASSERT_TRUE(s.start(c.argv));
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
        std::string screen = s.emulator->screen_text();
        EXPECT_NE(screen.find(c.shown), std::string::npos) << c.argv[0] << " " << c.locale << framed(screen);
        EXPECT_EQ(s.emulator->titles_set, 0) << c.argv[0];
        EXPECT_EQ(s.output.find("\x1b]"), std::string::npos) << c.argv[0];
    }
}

} // namespace
