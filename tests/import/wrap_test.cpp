#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/fit.h"
#include "import/wrap.h"

namespace {

std::string times(int count, char c)
{
    return std::string(static_cast<size_t>(count), c);
}

// Words of the given lengths, one blank between each two.
std::string words(const std::vector<int>& lengths)
{
    std::string text;
    for (size_t i = 0; i < lengths.size(); i++)
        text += (i > 0 ? " " : "") + times(lengths[i], static_cast<char>('a' + i % 26));
    return text;
}

struct Wrapped {
    bool fits;
    std::string text;
};

Wrapped wrap(const std::string& text, FitBound bound)
{
    Wrapped w;
    w.fits = wrap_entry(text, bound, &w.text);
    return w;
}

std::vector<std::string> display_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return lines;
        start = bar + 1;
    }
}

TEST(WrapEntry, should_lay_lines_out_within_the_room_of_each_display_line_on_80_by_25)
{
    const FitBound b = fit_bound(80, 25);
    const std::string a68 = times(68, 'a');
    struct Case {
        std::string text;
        std::string wrapped;
        const char* what;
    };
    const Case cases[] = {
        {"short", "short", "a line that fits"},
        {"one\ntwo\n\nfour", "one|two||four", "lines become display lines, an empty one too"},
        {a68, a68, "the only line, at its room of 68"},
        {words({30, 38}), times(30, 'a') + "|" + times(38, 'b'), "the only line one over: wrapped"},
        {times(71, 'f') + "\nx", times(71, 'f') + "|x", "the first line, at its room of 71"},
        {"x\n" + times(70, 'm') + "\nx", "x|" + times(70, 'm') + "|x", "a middle line, at its room of 70"},
        {"x\n" + words({35, 35}) + "\nx", "x|" + times(35, 'a') + "|" + times(35, 'b') + "|x",
         "a middle line one over"},
        {words({40, 40, 40}), times(40, 'a') + "|" + times(40, 'b') + "|" + times(40, 'c'),
         "at the last blank that leaves room"},
        {words({10, 60, 10}), times(10, 'a') + " " + times(60, 'b') + "|" + times(10, 'c'),
         "a first display line may take 71"},
        {times(150, 'z'), times(71, 'z') + "|" + times(70, 'z') + "|" + times(9, 'z'),
         "a word longer than a line is cut"},
        {"    " + words({40, 40}), "    " + times(40, 'a') + "|    " + times(40, 'b'),
         "the indentation carries over"},
        {times(40, ' ') + words({40, 40}), times(40, 'a') + "|" + times(40, 'b'),
         "an indentation of more than half a line is dropped"},
        {times(60, ' ') + "-- An Author", times(56, ' ') + "-- An Author",
         "indentation alone too long: shortened so the line fits"},
        {words({20, 20}) + "     " + words({30}), words({20, 20}) + "|" + times(30, 'a'),
         "the blanks where a line breaks go"},
    };
    for (const Case& c : cases) {
        Wrapped w = wrap(c.text, b);
        EXPECT_TRUE(w.fits) << c.what;
        EXPECT_EQ(w.text, c.wrapped) << c.what;
    }
}

TEST(WrapEntry, should_refuse_an_entry_with_too_many_display_lines_or_bytes)
{
    const FitBound b = fit_bound(80, 25);
    std::string seventeen = "1";
    for (int i = 2; i <= 17; i++)
        seventeen += "\n" + std::to_string(i);
    EXPECT_TRUE(wrap(seventeen, b).fits);
    EXPECT_FALSE(wrap(seventeen + "\n18", b).fits);
    EXPECT_FALSE(wrap(words({60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60}), b).fits)
        << "wrapped into 18 display lines";
    std::string bytes;
    for (int i = 0; i < 16; i++)
        bytes += times(60, 'y') + "\n";
    EXPECT_TRUE(wrap(bytes + times(45, 'y'), b).fits) << "1021 bytes";
    EXPECT_FALSE(wrap(bytes + times(46, 'y'), b).fits) << "1022 bytes";
}

TEST(WrapEntry, should_use_the_room_of_a_small_screen)
{
    const FitBound b = fit_bound(40, 12);   // 31, 30, 28, 4
    EXPECT_EQ(wrap(words({10, 10, 10}), b).text, times(10, 'a') + " " + times(10, 'b') + "|" + times(10, 'c'));
    EXPECT_TRUE(wrap("1\n2\n3\n4", b).fits);
    EXPECT_FALSE(wrap("1\n2\n3\n4\n5", b).fits);
}

// Random text on random screens: every display line keeps within its
// room, and the words come out in order, each whole or cut into pieces.
TEST(WrapEntry, should_keep_every_word_in_order_within_the_bound)
{
    std::mt19937 random(5);
    for (int round = 0; round < 2000; round++) {
        int width = 40 + static_cast<int>(random() % 216);
        int height = 12 + static_cast<int>(random() % 244);
        FitBound b = fit_bound(width, height);
        std::string text;
        int lines = 1 + static_cast<int>(random() % 6);
        for (int l = 0; l < lines; l++) {
            if (l > 0)
                text += "\n";
            text += times(static_cast<int>(random() % 3 == 0 ? random() % 120 : random() % 6), ' ');
            int count = 1 + static_cast<int>(random() % 30);
            for (int w = 0; w < count; w++) {
                if (w > 0)
                    text += times(1 + static_cast<int>(random() % 3), ' ');
                text += times(1 + static_cast<int>(random() % (random() % 10 == 0 ? 300 : 12)),
                              static_cast<char>('a' + random() % 26));
            }
        }
        Wrapped w = wrap(text, b);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ": " + text);
        std::vector<std::string> shown = display_lines(w.text);
        for (size_t i = 0; i < shown.size(); i++) {
            size_t room = static_cast<size_t>(i + 1 == shown.size() ? b.last_line : i == 0 ? b.first_line : b.middle_line);
            ASSERT_LE(shown[i].size(), room) << "display line " << i;
        }
        EXPECT_EQ(w.fits, static_cast<int>(shown.size()) <= b.lines && w.text.size() <= 1021u);
        std::string letters_in;
        std::string letters_out;
        for (char c : text)
            letters_in += c == ' ' || c == '\n' ? "" : std::string(1, c);
        for (char c : w.text)
            letters_out += c == ' ' || c == '|' ? "" : std::string(1, c);
        EXPECT_EQ(letters_out, letters_in);
    }
}

} // namespace
