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

// A UTF-8 data file's entry in the text display: in a UTF-8 locale its
// characters as they are (wide ones in two cells, a mark in its letter's
// cell), C1 controls and ill-formed parts as U+FFFD, control bytes as
// their glyphs; in the C locale a letter with marks as its plain letter
// and any other character as a ? for each column.
TEST_F(TextTerminalTest, should_show_the_characters_of_a_utf8_data_file)
{
    // One entry without a line end: every offset gives it.
    const std::string entry =
        "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
        "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.|"                                   // Рукописи не горят.
        "\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9 \xCF\x83\xCE\xB5\xCE\xB1\xCF\x85\xCF\x84\xCF\x8C\xCE\xBD|" // γνῶθι σεαυτόν
        "\xE5\xAD\xA6\xE3\x81\xB3\xE3\x81\xA6\xE6\x99\x82\xE3\x81\xAB|"                // 学びて時に
        "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A \xF0\x9F\x98\x80!|"            // カタカナ 😀!
        "cafe\xCC\x81 na\xC3\xAFve|"                                                   // café naïve
        "C1 \xC2\x9B" "2J, cut \xE4\xB8 end, ESC \x1B[31m";
    const std::string rows_utf8[] = {
        "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
        "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.",
        "\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9 \xCF\x83\xCE\xB5\xCE\xB1\xCF\x85\xCF\x84\xCF\x8C\xCE\xBD",
        "\xE5\xAD\xA6\xE3\x81\xB3\xE3\x81\xA6\xE6\x99\x82\xE3\x81\xAB",
        "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A \xF0\x9F\x98\x80!",
        "cafe\xCC\x81 na\xC3\xAFve",
        "C1 \xEF\xBF\xBD" "2J, cut \xEF\xBF\xBD end, ESC \xE2\x86\x90[31m",
    };
    const std::string rows_c[] = {
        "???????? ?? ?????.", "????? ???????", "??????????", "???????? ??" "!", "cafe naive", "C1 ?2J, cut ? end, ESC ?[31m",
    };
    std::string data = dir.write("utf8.dat", "\xEF\xBB\xBF" + entry);
    for (bool utf8 : {true, false}) {
        PtySession s(options(utf8 ? "C.UTF-8" : "C"));
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/T", data}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0);
        const Emulator& e = *s.emulator;
        EXPECT_EQ(e.row_text(2), "Monday's Thought...");
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(e.row_text(4 + i), utf8 ? rows_utf8[i] : rows_c[i]) << "row " << 4 + i << framed(e.screen_text());
        EXPECT_EQ(colored_columns(e, 9), "") << "no control reached the terminal";
        EXPECT_EQ(e.cursor_x(), 1);
        EXPECT_EQ(e.cursor_y(), 10) << "every row where the characters' columns put it";
    }
}

// The entry buffer ends inside a character: the part it holds shows as
// U+FFFD, and a pipe gets the bytes.
TEST_F(TextTerminalTest, should_show_a_character_cut_by_the_end_of_the_buffer_as_a_replacement)
{
    std::string entry = std::string(1021, 'x') + "\xE4\xB8\xAD" + "\r\n";
    std::string data = dir.write("cut.dat", "\xEF\xBB\xBF" + entry);
    PtyOptions o = options();
    o.columns = 100;
    PtySession s(o);
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/T", data}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.emulator->row_text(14), std::string(21, 'x') + "\xEF\xBF\xBD") << framed(s.emulator->screen_text());
    RunOptions piped;
    piped.env = faketime_env(monday);
    RunResult r = run_program({PITHIES_BINARY, "/T", data}, piped);
    EXPECT_EQ(r.out, shown(entry.substr(0, 1023)));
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
