// The checking tool on a pseudo-terminal of 132 x 43, where the limits
// are 124 columns and 37 display lines.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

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

} // namespace
