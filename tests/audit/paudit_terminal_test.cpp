// The checking tool on a pseudo-terminal of 132 x 43, where the limits
// are 124 columns and 37 display lines.
#include <gtest/gtest.h>

#include <string>

#include "support/control_entry.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/text_pieces.h"

namespace {

// What the program wrote, with the terminal's CR LF turned back to LF.
std::string written(const std::string& output)
{
    std::string out;
    for (size_t i = 0; i < output.size(); i++) {
        if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')
            continue;
        out += output[i];
    }
    return out;
}

TEST(PauditTerminal, should_measure_against_the_terminal_size)
{
    struct Row {
        std::string line;
        bool reported;
    };
    const Row rows[] = {
        {std::string(123, 'a'), false},
        {std::string(124, 'b'), true},
        {std::string(124, 'c') + "|short", false},
        {std::string(125, 'd') + "|short", true},
        {repeat("e|", 36) + "e", false},
        {repeat("f|", 37) + "f", true},
        {std::string(100, 'g'), false},   // too wide for 80 columns only
    };
    TempDir dir;
    std::string data;
    std::string reports;
    int count = 0;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        data += rows[i].line + "\r\n";
        if (rows[i].reported) {
            reports += "Line #" + std::to_string(i + 1) + ":  " + rows[i].line + "\n\n";
            count++;
        }
    }
    std::string path = dir.write("wide.dat", data);
    std::string shown_path = path;
    for (char& c : shown_path)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);

    PtyOptions options;
    options.columns = 132;
    options.rows = 43;
    PtySession s(options);
    ASSERT_TRUE(s.start({PAUDIT_BINARY, path}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(written(s.output), "Current screen is:  132 columns wide, 43 lines high\nReading " + shown_path +
                                     " ...\n\n" + reports + "\n\n" + std::to_string(count) +
                                     " oversized lines found.\n");
}

TEST(PauditTerminal, should_show_each_byte_of_a_reported_line_as_its_glyph_and_send_no_control)
{
    // Twenty display lines: too tall for 80 x 25, and short enough that
    // the report fits one row.
    TempDir dir;
    const std::string line = control_entry + std::string(19, '|');
    dir.write("controls.dat", line + "\r\n");
    struct Case {
        const char* lang;
        bool utf8;
    };
    for (const Case& c : {Case{"C.UTF-8", true}, Case{"C", false}}) {
        PtyOptions options;
        options.directory = dir.path;
        options.env = {std::string("LANG=") + c.lang, "LC_ALL=", "LC_CTYPE="};
        PtySession s(options);
        ASSERT_TRUE(s.start({PAUDIT_BINARY, "controls.dat"}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
        EXPECT_EQ(s.exit_code, 0);
        const Emulator& e = *s.emulator;
        EXPECT_EQ(e.row_text(2), "Reading CONTROLS.DAT ...") << framed(e.screen_text());
        EXPECT_EQ(e.row_text(4), control_entry_row("Line #1:  ", c.utf8) + std::string(19, '|')) << c.lang;
        EXPECT_EQ(colored_columns(e, 4), "") << c.lang;
        EXPECT_EQ(e.row_text(8), "1 oversized lines found.") << framed(e.screen_text());
        EXPECT_EQ(e.titles_set, 0) << c.lang;
        EXPECT_EQ(e.bells, 2) << c.lang;
    }

    // To a file, the line goes as it was read.
    PtyOptions options;
    options.directory = dir.path;
    PtySession s(options);
    ASSERT_TRUE(s.start({"/bin/sh", "-c", std::string(PAUDIT_BINARY) + " controls.dat > report.txt"}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_NE(read_file(dir.at("report.txt")).find("\nLine #1:  " + line + "\n\n\n\n1 oversized lines found.\n"),
              std::string::npos);
}

// A reported line of a UTF-8 data file shows as the text display shows
// an entry: its characters in a UTF-8 locale, C1 controls and ill-formed
// parts (here the continuation bytes that start a piece) as U+FFFD, a ?
// for each column in the C locale; a file gets its bytes.
TEST(PauditTerminal, should_show_a_reported_line_of_a_utf8_data_file_as_characters)
{
    TempDir dir;
    // On 80 x 25 a display line may have 72 columns: 36 wide characters
    // and the LF are one too many.
    const std::string wide = repeat("\xE5\xAD\xA6", 36);
    const std::string greek = "\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9 \xC2\x85";
    const std::string lead = "ee" + repeat("\xCC\x81", 510) + "\xE4";   // 1023 bytes, cut inside 中
    dir.write("utf8.dat", "\xEF\xBB\xBF" + greek + "|" + wide + "\r\n" + lead + "\xB8\xAD" + std::string(80, 'z') + "\r\n");
    struct Case {
        const char* lang;
        std::string rows[3];
    };
    const Case cases[] = {
        {"C.UTF-8",
         {"Line #1:  " + greek.substr(0, greek.size() - 2) + "\xEF\xBF\xBD|" + wide.substr(0, 3 * 31),
          wide.substr(3 * 31), "Line #3:  \xEF\xBF\xBD\xEF\xBF\xBD" + std::string(68, 'z')}},
        {"C", {"Line #1:  ????? ?|" + std::string(62, '?'), std::string(10, '?'), "Line #3:  ??" + std::string(68, 'z')}},
    };
    for (const Case& c : cases) {
        PtyOptions options;
        options.columns = 80;
        options.rows = 25;
        options.directory = dir.path;
        options.env = {std::string("LANG=") + c.lang, "LC_ALL=", "LC_CTYPE="};
        PtySession s(options);
        ASSERT_TRUE(s.start({PAUDIT_BINARY, "utf8.dat"}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
        const Emulator& e = *s.emulator;
        EXPECT_EQ(e.row_text(4), c.rows[0]) << c.lang << framed(e.screen_text());
        EXPECT_EQ(e.row_text(5), c.rows[1]) << c.lang << framed(e.screen_text());
        EXPECT_EQ(e.row_text(7), c.rows[2]) << c.lang << framed(e.screen_text());
        EXPECT_EQ(e.row_text(12), "2 oversized lines found.") << c.lang << framed(e.screen_text());
    }

    PtyOptions options;
    options.directory = dir.path;
    PtySession s(options);
    ASSERT_TRUE(s.start({"/bin/sh", "-c", std::string(PAUDIT_BINARY) + " utf8.dat > report.txt"}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_NE(read_file(dir.at("report.txt"))
                  .find("\nLine #1:  " + greek + "|" + wide + "\n\nLine #3:  \xB8\xAD" + std::string(80, 'z') + "\n\n"),
              std::string::npos);
}

} // namespace
