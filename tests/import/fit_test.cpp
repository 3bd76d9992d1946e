// The import tool's bound against the rules of the programs that read its
// data files: on every screen, an entry at the bound passes the viewer,
// the sorting tool and the checking tool, and one character, line or
// byte more fails at least one of them, so a change in any of them
// shows here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/fit.h"
#include "support/real_rules.h"

namespace {

std::string line_of(int length, char c)
{
    return std::string(static_cast<size_t>(length), c);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); i++)
        text += (i > 0 ? "|" : "") + lines[i];
    return text;
}

std::vector<std::string> short_lines(int count)
{
    return std::vector<std::string>(static_cast<size_t>(count), "x");
}

// Entries that stand exactly at one side of the bound, and the same one
// step over it.
struct Edge {
    const char* what;
    std::string at;
    std::string over;
};

std::vector<Edge> edges_of(FitBound b)
{
    std::vector<Edge> edges = {
        {"the only display line", line_of(b.last_line, 'a'), line_of(b.last_line + 1, 'a')},
        {"the first display line", joined({line_of(b.first_line, 'b'), "x"}),
         joined({line_of(b.first_line + 1, 'b'), "x"})},
        {"a middle display line", joined({"x", line_of(b.middle_line, 'c'), "x"}),
         joined({"x", line_of(b.middle_line + 1, 'c'), "x"})},
        {"the last of several display lines", joined({"x", line_of(b.last_line, 'd')}),
         joined({"x", line_of(b.last_line + 1, 'd')})},
        {"the display lines", joined(short_lines(b.lines)), joined(short_lines(b.lines + 1))},
    };
    // The bytes, where display lines within their bound can hold that many.
    int room = b.first_line + (b.lines - 2) * b.middle_line + b.last_line + (b.lines - 1);
    if (room > b.bytes) {
        std::vector<std::string> lines(static_cast<size_t>(b.lines), "");
        int left = b.bytes - (b.lines - 1);
        for (int i = 0; i < b.lines && left > 0; i++) {
            int limit = i == 0 ? b.first_line : i == b.lines - 1 ? b.last_line - 1 : b.middle_line;
            int take = left < limit ? left : limit;
            lines[static_cast<size_t>(i)] = line_of(take, 'e');
            left -= take;
        }
        std::vector<std::string> more = lines;
        more.back() += "e";
        edges.push_back({"the bytes", joined(lines), joined(more)});
    }
    return edges;
}

TEST(FitBound, should_be_71_70_68_17_and_1021_on_80_by_25)
{
    FitBound b = fit_bound(80, 25);
    EXPECT_EQ(b.first_line, 71);
    EXPECT_EQ(b.middle_line, 70);
    EXPECT_EQ(b.last_line, 68);
    EXPECT_EQ(b.lines, 17);
    EXPECT_EQ(b.bytes, 1021);
}

TEST(FitBound, should_be_71_70_68_16_and_1021_on_80_by_24_the_default)
{
    EXPECT_EQ(fit_default_width, 80);
    EXPECT_EQ(fit_default_height, 24);
    FitBound b = fit_bound(fit_default_width, fit_default_height);
    EXPECT_EQ(b.first_line, 71);
    EXPECT_EQ(b.middle_line, 70);
    EXPECT_EQ(b.last_line, 68);
    EXPECT_EQ(b.lines, 16);
    EXPECT_EQ(b.bytes, 1021);
}

// What is made for a screen shows on every larger one: 80 x 24 on 80 x 25.
TEST(FitBound, should_hold_on_a_larger_screen_what_it_holds_on_a_smaller_one)
{
    const int sizes[][2] = {{40, 12}, {80, 24}, {100, 37}, {254, 254}};
    for (const auto& size : sizes) {
        for (const Edge& edge : edges_of(fit_bound(size[0], size[1]))) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", " + edge.what);
            EXPECT_TRUE(fit_entry_holds(edge.at.data(), edge.at.size(), fit_bound(size[0] + 1, size[1]), encoding_cp437));
            EXPECT_TRUE(fit_entry_holds(edge.at.data(), edge.at.size(), fit_bound(size[0], size[1] + 1), encoding_cp437));
            EXPECT_TRUE(real_verdicts(edge.at, size[0], size[1] + 1, false).all());
        }
    }
}

TEST(FitBound, should_hold_entries_at_the_bound_and_refuse_one_step_over)
{
    const int sizes[][2] = {{40, 12}, {41, 13}, {80, 24}, {80, 25}, {100, 37}, {132, 43}, {200, 60}, {255, 255}};
    for (const auto& size : sizes) {
        FitBound b = fit_bound(size[0], size[1]);
        for (const Edge& edge : edges_of(b)) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", " + edge.what);
            EXPECT_TRUE(fit_entry_holds(edge.at.data(), edge.at.size(), b, encoding_cp437));
            EXPECT_FALSE(fit_entry_holds(edge.over.data(), edge.over.size(), b, encoding_cp437));
        }
    }
}

TEST(FitBound, should_be_what_the_viewer_and_both_tools_accept_on_every_screen)
{
    const int sizes[][2] = {{40, 12}, {41, 13}, {47, 20}, {80, 24}, {80, 25}, {100, 37}, {132, 43}, {200, 60},
                            {255, 255}};
    for (const auto& size : sizes) {
        FitBound b = fit_bound(size[0], size[1]);
        for (const Edge& edge : edges_of(b)) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", " + edge.what);
            RealVerdicts at = real_verdicts(edge.at, size[0], size[1], false);
            EXPECT_TRUE(at.viewer_reads_whole);
            EXPECT_TRUE(at.viewer_shows);
            EXPECT_TRUE(at.sieve_keeps);
            EXPECT_TRUE(at.audit_passes);
            EXPECT_FALSE(real_verdicts(edge.over, size[0], size[1], false).all()) << "the bound could be wider";
        }
    }
}

} // namespace
