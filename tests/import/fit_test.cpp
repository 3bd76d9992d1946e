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

// The characters of UTF-8 display lines: as a terminal counts them, a
// wide character takes two columns, an accented letter one, a letter
// with a combining accent one, an emoji two.
struct Piece {
    const char* bytes;
    int columns;
};
const Piece pieces[] = {
    {"\xE4\xB8\xAD", 2},          // U+4E2D, Chinese
    {"\xC3\xA9", 1},               // U+00E9, e with acute
    {"e\xCC\x81", 1},              // e and U+0301, a combining acute
    {"\xF0\x9F\x98\x80", 2},      // U+1F600, an emoji
    {"\xD0\x96", 1},               // U+0416, Cyrillic
};
constexpr int piece_kinds = sizeof pieces / sizeof pieces[0];

// A UTF-8 display line of exactly columns columns: pieces of one kind,
// or with kind piece_kinds of every kind in turn, made up with a at the
// end where a wide one would not fit.
std::string utf8_line_of(int columns, int kind)
{
    std::string line;
    for (int used = 0, i = 0; used < columns; i++) {
        const Piece& p = pieces[kind < piece_kinds ? kind : i % piece_kinds];
        bool fits = used + p.columns <= columns;
        line += fits ? p.bytes : "a";
        used += fits ? p.columns : 1;
    }
    return line;
}

// The same edges as edges_of for UTF-8 display lines of pieces of kind,
// one column over for each; and (with the first kind) the bytes, where
// wide characters within their display lines' bound take more.
std::vector<Edge> utf8_edges_of(FitBound b, int kind)
{
    auto line = [kind](int columns) { return utf8_line_of(columns, kind); };
    std::vector<Edge> edges = {
        {"the only display line", line(b.last_line), line(b.last_line) + "a"},
        {"the first display line", joined({line(b.first_line), "x"}), joined({line(b.first_line) + "a", "x"})},
        {"a middle display line", joined({"x", line(b.middle_line), "x"}),
         joined({"x", line(b.middle_line) + "a", "x"})},
        {"the last of several display lines", joined({"x", line(b.last_line)}),
         joined({"x", line(b.last_line) + "a"})},
    };
    // Display lines of wide characters, each within its bound, that come
    // to 1021 bytes (with letters a where no wide one fits), and one
    // letter more.
    std::vector<std::string> lines(static_cast<size_t>(b.lines), "");
    std::vector<int> room(static_cast<size_t>(b.lines));
    int left = b.bytes - (b.lines - 1);
    for (int i = 0; i < b.lines; i++) {
        room[static_cast<size_t>(i)] = i == 0 ? b.first_line : i == b.lines - 1 ? b.last_line : b.middle_line;
        if (b.lines == 1)
            room[0] = b.last_line;
    }
    for (int width : {2, 1}) {
        for (int i = 0; i < b.lines; i++) {
            for (int& r = room[static_cast<size_t>(i)]; r >= width && left >= width + 1; r -= width, left -= width + 1)
                lines[static_cast<size_t>(i)] += width == 2 ? "\xE4\xB8\xAD" : "a";
        }
    }
    if (left == 0 && kind == 0) {
        std::vector<std::string> more = lines;
        for (int i = 0; i < b.lines; i++) {
            if (room[static_cast<size_t>(i)] > 0) {
                more[static_cast<size_t>(i)] += "a";
                edges.push_back({"the bytes of wide characters", joined(lines), joined(more)});
                break;
            }
        }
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

// In a UTF-8 data file the display lines count columns, by the measure
// the three programs share, and the entry its bytes: at the bound every
// program takes it, one column or byte over at least one refuses it.
TEST(FitBound, should_count_columns_in_utf8_and_still_bytes_for_the_whole_entry)
{
    const int sizes[][2] = {{40, 12}, {41, 13}, {80, 24}, {80, 25}, {132, 43}, {200, 60}, {255, 255}};
    for (const auto& size : sizes) {
        FitBound b = fit_bound(size[0], size[1]);
        for (int kind = 0; kind <= piece_kinds; kind++) {
            for (const Edge& edge : utf8_edges_of(b, kind)) {
                SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", " + edge.what +
                             ", pieces of kind " + std::to_string(kind));
                EXPECT_TRUE(fit_entry_holds(edge.at.data(), edge.at.size(), b, encoding_utf8));
                EXPECT_FALSE(fit_entry_holds(edge.over.data(), edge.over.size(), b, encoding_utf8));
                RealVerdicts at = real_verdicts(edge.at, size[0], size[1], true);
                EXPECT_TRUE(at.viewer_reads_whole);
                EXPECT_TRUE(at.viewer_shows);
                EXPECT_TRUE(at.sieve_keeps);
                EXPECT_TRUE(at.audit_passes);
                EXPECT_FALSE(real_verdicts(edge.over, size[0], size[1], true).all()) << "the bound could be wider";
            }
        }
    }
    // Sixteen display lines of 34 Chinese characters fit 80 x 24 in
    // columns, but take 1647 bytes: too many.
    std::string wide = utf8_line_of(68, 0);
    std::string tall = wide;
    for (int i = 1; i < 16; i++)
        tall += "|" + wide;
    EXPECT_FALSE(fit_entry_holds(tall.data(), tall.size(), fit_bound(80, 24), encoding_utf8));
    EXPECT_TRUE(fit_entry_holds(tall.data(), 5 * (wide.size() + 1) - 1, fit_bound(80, 24), encoding_utf8));
}

} // namespace
