// Rejects written one entry a line, laid out again in the fortune
// format in the file itself once an input in that format has a reject.
#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "import/rejects.h"

namespace {

// The fortune format of rejects one a line, as a plain model: each |
// a line break, a delimiter line after each line.
std::string as_fortune(const std::string& lines, char delimiter)
{
    std::string out;
    for (char c : lines) {
        out += c == '|' ? '\n' : c;
        if (c == '\n')
            out += std::string(1, delimiter) + "\n";
    }
    return out;
}

std::string rewritten(const std::string& lines, char delimiter)
{
    int fd = memfd_create("rejects", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    EXPECT_TRUE(rejects_rewrite_as_fortune(fd, delimiter));
    off_t end = lseek(fd, 0, SEEK_CUR);
    std::string out(static_cast<size_t>(end), '\0');
    EXPECT_EQ(pread(fd, &out[0], out.size(), 0), end);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), end) << "left at the new end";
    close(fd);
    return out;
}

TEST(Rejects, should_lay_out_rejects_one_a_line_in_the_fortune_format_in_place)
{
    std::string long_line(200 * 1024, 'x');
    long_line[70000] = '|';
    long_line += "\r\n";
    std::string many;
    for (int i = 0; i < 30000; i++)
        many += "entry " + std::to_string(i) + "|its second line\n";
    struct Case {
        std::string lines;
        char delimiter;
    };
    const Case cases[] = {
        {"", '%'},
        {"one\n", '%'},
        {"a|b\r\nc||\n\n", '%'},
        {"%% stays|a line\n", '#'},
        {long_line, '%'},            // one line across several blocks
        {many + long_line, '%'},     // many lines a block, and a block boundary inside a line
    };
    for (const Case& c : cases) {
        std::string out = rewritten(c.lines, c.delimiter);
        EXPECT_TRUE(out == as_fortune(c.lines, c.delimiter)) << c.lines.substr(0, 40) << " (" << c.lines.size() << " bytes)";
    }
}

} // namespace
