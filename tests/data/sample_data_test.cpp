// The sample data file that ships beside the viewer: its format, and
// that every entry fits an 80 x 25 screen by the viewer's window rule
// and by the sorting and checking tools' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<std::string> display_lines(const std::string& entry)
{
    std::vector<std::string> lines(1);
    for (char c : entry) {
        if (c == '|')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

TEST(SampleData, should_be_a_crlf_data_file_of_at_least_150_entries)
{
    std::string data = read_file(SAMPLE_DATA);
    ASSERT_FALSE(data.empty());
    ASSERT_EQ(data.substr(data.size() - 2), "\r\n");
    int entries = 0;
    int multi_line = 0;
    size_t start = 0;
    while (start < data.size()) {
        size_t lf = data.find('\n', start);
        ASSERT_NE(lf, std::string::npos);
        ASSERT_GT(lf, start + 1) << "no empty entries";
        ASSERT_EQ(data[lf - 1], '\r') << "entry " << entries + 1;
        std::string entry = data.substr(start, lf - 1 - start);
        for (unsigned char c : entry)
            ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "entry " << entries + 1;
        entries++;
        multi_line += entry.find('|') != std::string::npos;
        start = lf + 1;
    }
    EXPECT_GE(entries, 150);
    EXPECT_GE(multi_line * 4, entries) << "a good share of entries has several display lines";
}

TEST(SampleData, should_fit_an_80_by_25_screen_by_every_rule)
{
    std::string data = read_file(SAMPLE_DATA);
    size_t start = 0;
    int number = 0;
    while (start < data.size()) {
        size_t lf = data.find('\n', start);
        ASSERT_NE(lf, std::string::npos);
        std::string entry = data.substr(start, lf - 1 - start);
        start = lf + 1;
        number++;
        std::vector<std::string> lines = display_lines(entry);
        int count = static_cast<int>(lines.size());
        size_t widest_but_last = 0;
        for (int i = 0; i + 1 < count; i++)
            widest_but_last = std::max(widest_but_last, lines[static_cast<size_t>(i)].size());
        size_t last = lines.back().size();

        // The window: the last line counts its CR, LF and the NUL; the
        // widest title is 24 characters; 6 columns of indent, 2 free.
        size_t span = std::max({widest_but_last, last + 3, size_t{26}}) + 6;
        EXPECT_LT(span + 2, 80u) << "entry " << number << " is too wide for the window";
        EXPECT_LT(count + 4 + 4, 25) << "entry " << number << " is too tall for the window";

        // The checking tool: the last line counts its LF; limits 72 and 19.
        EXPECT_LE(std::max(widest_but_last, last + 1), 72u) << "entry " << number;
        EXPECT_LE(count, 19) << "entry " << number;

        // The sorting tool: runs after the first count their bar, the
        // last its LF; a run must stay under 72, the runs under 21.
        for (int i = 0; i < count; i++) {
            size_t run = lines[static_cast<size_t>(i)].size() + (i > 0 ? 1 : 0) + (i + 1 == count ? 1 : 0);
            EXPECT_LT(run, 72u) << "entry " << number << " line " << i + 1;
        }
        EXPECT_LT(count, 21) << "entry " << number;
    }
}

} // namespace
