#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/fit.h"
#include "import/wrap.h"
#include "support/layout_faults.h"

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

// text with each blank made gap.
std::string spaced(const std::string& text, const std::string& gap)
{
    std::string out;
    for (char c : text)
        out += c == ' ' ? gap : std::string(1, c);
    return out;
}

struct Wrapped {
    bool fits;
    std::string text;
};

Wrapped wrap(const std::string& text, FitBound bound)
{
    Wrapped w;
    w.fits = wrap_entry(text, bound, encoding_cp437, &w.text);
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

// Lines as the cleaning leaves them (LF between), and display lines as
// the data file holds them (| between).
std::string lines_of(const std::vector<std::string>& lines, const char* between)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); i++)
        text += (i > 0 ? between : "") + lines[i];
    return text;
}

struct Layout {
    const char* what;
    std::vector<std::string> in;
    std::vector<std::string> out;
};

template <size_t n> void expect_laid_out(const Layout (&cases)[n], FitBound b)
{
    for (const Layout& c : cases) {
        Wrapped w = wrap(lines_of(c.in, "\n"), b);
        EXPECT_TRUE(w.fits) << c.what;
        EXPECT_EQ(w.text, lines_of(c.out, "|")) << c.what;
    }
}

const std::string sixteen = times(16, ' ');
const std::string eight = times(8, ' ');

TEST(WrapEntry, should_refill_prose_carrying_what_overflows_a_line_into_the_next_on_80_by_24)
{
    const Layout cases[] = {
        {"the overflow goes on the next line instead of a line of its own",
         {"You can do very well in speculation where land or anything to do with dirt", "is concerned."},
         {"You can do very well in speculation where land or anything to do with", "dirt is concerned."}},
        {"words joined by one blank, each display line filled, the attribution apart",
         {"In the space of one hundred and seventy-six years the Mississippi has",
          "shortened itself two hundred and forty-two miles.  Therefore ... in the Old",
          "Silurian Period the Mississippi River was upward of one million three hundred",
          "thousand miles long ... seven hundred and forty-two years from now the",
          "Mississippi will be only a mile and three-quarters long.  ... There is",
          "something fascinating about science.  One gets such wholesome returns of",
          "conjecture out of such a trifling investment of fact.", sixteen + "-- Mark Twain"},
         {"In the space of one hundred and seventy-six years the Mississippi has",
          "shortened itself two hundred and forty-two miles. Therefore ... in the",
          "Old Silurian Period the Mississippi River was upward of one million",
          "three hundred thousand miles long ... seven hundred and forty-two",
          "years from now the Mississippi will be only a mile and three-quarters",
          "long. ... There is something fascinating about science. One gets such",
          "wholesome returns of conjecture out of such a trifling investment of", "fact.",
          sixteen + "-- Mark Twain"}},
        {"a paragraph's indent stays on its first line",
         {eight + "A man was reading The Canterbury Tales one Saturday morning, when his",
          "wife asked \"What have you got there?\"  Replied he, \"Just my cup and Chaucer.\""},
         {eight + "A man was reading The Canterbury Tales one Saturday morning,",
          "when his wife asked \"What have you got there?\" Replied he, \"Just my", "cup and Chaucer.\""}},
        {"a hanging line keeps its label, the rest stay under its text",
         {"Q:      How many journalists does it take to screw in a light bulb?",
          "A:      Three.  One to report it as an inspired government program to bring",
          eight + "light to the people, one to report it as a diabolical government plot",
          eight + "to deprive the poor of darkness, and one to win a Pulitzer prize for",
          eight + "reporting that Electric Company hired a light bulb-assassin to break",
          eight + "the bulb in the first place."},
         {"Q:      How many journalists does it take to screw in a light bulb?",
          "A:      Three. One to report it as an inspired government program to",
          eight + "bring light to the people, one to report it as a diabolical",
          eight + "government plot to deprive the poor of darkness, and one to",
          eight + "win a Pulitzer prize for reporting that Electric Company hired",
          eight + "a light bulb-assassin to break the bulb in the first place."}},
        {"a list item",
         {"* \"Moby Dick\" -- Don't mess around with large whales because they symbolize",
          "  nature and will kill you."},
         {"* \"Moby Dick\" -- Don't mess around with large whales because they",
          "  symbolize nature and will kill you."}},
        {"two blanks, wherever they stand, made one",
         {spaced(words({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), "  "), spaced(words({5, 5, 5, 5, 5, 5}), "  ")},
         {words({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), words({5, 5, 5, 5, 5, 5})}},
        {"the last display line within the last one's room",
         {words({70}), words({9, 9, 9, 9, 9, 9, 9})},
         {times(70, 'a'), words({9, 9, 9, 9, 9, 9}), times(9, 'g')}},
    };
    expect_laid_out(cases, fit_bound(80, 24));
}

TEST(WrapEntry, should_keep_the_breaks_of_what_is_not_prose_and_wrap_its_long_lines_by_themselves)
{
    const Layout cases[] = {
        {"verse: mostly short lines",
         {"Roses are red,", "Violets are blue,",
          "this line of the verse goes on and on well past the edge of the screen it is on", "and so do you."},
         {"Roses are red,", "Violets are blue,",
          "this line of the verse goes on and on well past the edge of the screen", "it is on", "and so do you."}},
        {"a line and the attribution under it are two paragraphs",
         {"Civilization is the limitless multiplication of unnecessary necessities.", sixteen + "-- Mark Twain"},
         {"Civilization is the limitless multiplication of unnecessary", "necessities.",
          sixteen + "-- Mark Twain"}},
        {"a label and its text: each line by itself, going on under the text",
         {"Q:      What do you get when you cross a mobster with an international standard?",
          "A:      You get someone who makes you an offer that you can't understand!"},
         {"Q:      What do you get when you cross a mobster with an international", eight + "standard?",
          "A:      You get someone who makes you an offer that you can't", eight + "understand!"}},
        {"a one-line paragraph keeps its blanks but where it breaks",
         {"x", words({20, 20}) + "   " + words({20, 20})},
         {"x", words({20, 20}) + "   " + times(20, 'a'), times(20, 'b')}},
    };
    expect_laid_out(cases, fit_bound(80, 24));
}

// Lines each shortened by just enough would step: three lines of one
// indentation, at 73, 72 and 68 characters, would keep 6, 6 and 8 blanks.
TEST(WrapEntry, should_take_the_same_blanks_off_every_line_of_a_paragraph_too_long_only_through_its_indentation)
{
    const Layout cases[] = {
        {"a block indented alike stays alike",
         {eight + words({10, 10, 10, 10, 10, 10}), eight + words({10, 10, 10, 10, 10, 9}),
          eight + words({10, 10, 10, 10, 10, 5})},
         {"      " + words({10, 10, 10, 10, 10, 10}), "      " + words({10, 10, 10, 10, 10, 9}),
          "      " + words({10, 10, 10, 10, 10, 5})}},
        {"a hanging line and its rest lose one blank each",
         {"x", sixteen + "-- Grand Panjandrum's Special Award, 1984 Bulwer-Lytton",
          sixteen + "   bad fiction contest."},
         {"x", times(15, ' ') + "-- Grand Panjandrum's Special Award, 1984 Bulwer-Lytton",
          times(15, ' ') + "   bad fiction contest."}},
        {"the fewest blanks: the longest line just fits",
         {times(12, ' ') + words({30, 30}), times(12, ' ') + words({20})},
         {times(10, ' ') + words({30, 30}), times(10, ' ') + words({20})}},
    };
    expect_laid_out(cases, fit_bound(80, 24));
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

// Every display line within its room, and the entry said to fit when
// it has few enough display lines and bytes.
void expect_within_the_bound(const Wrapped& w, FitBound b)
{
    std::vector<std::string> shown = display_lines(w.text);
    for (size_t i = 0; i < shown.size(); i++) {
        size_t room = static_cast<size_t>(i + 1 == shown.size() ? b.last_line : i == 0 ? b.first_line : b.middle_line);
        EXPECT_LE(shown[i].size(), room) << "display line " << i;
    }
    EXPECT_EQ(w.fits, static_cast<int>(shown.size()) <= b.lines && w.text.size() <= 1021u);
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
        expect_within_the_bound(w, b);
        std::string letters_in;
        std::string letters_out;
        for (char c : text)
            letters_in += c == ' ' || c == '\n' ? "" : std::string(1, c);
        for (char c : w.text)
            letters_out += c == ' ' || c == '|' ? "" : std::string(1, c);
        EXPECT_EQ(letters_out, letters_in);
        EXPECT_EQ(layout_faults(text, w.text, encoding_cp437).stair_steps, 0);
    }
}

// Text typed as prose is: paragraphs filled to a width of their own,
// indented alike, with a paragraph's indent, or hanging from a label or
// the mark of a list item, some followed by an attribution.
std::string random_prose(std::mt19937& random)
{
    std::string text;
    int paragraphs = 1 + static_cast<int>(random() % 4);
    for (int p = 0; p < paragraphs; p++) {
        size_t rest = random() % 13;
        std::string first(rest, ' ');
        unsigned style = random() % 4;
        // Paragraphs stand between blank lines; an item of a list or a
        // label may follow the line above.
        if (p > 0)
            text += style == 2 && random() % 2 ? "\n" : "\n\n";
        switch (style) {
        case 0:
            break;
        case 1:
            first += random() % 2 ? "    " : "        ";
            break;
        case 2: {
            const char* const labels[] = {"* ", "1. ", "Q:      ", "A:      "};
            first = labels[random() % 4];
            rest = first.size();
            break;
        }
        default:
            rest = 0;
            first = "";
        }
        size_t typed = 30 + random() % 90;
        std::string line = first;
        bool empty = true;
        int count = 5 + static_cast<int>(random() % 60);
        for (int w = 0; w < count; w++) {
            std::string word = times(1 + static_cast<int>(random() % 8), static_cast<char>('a' + random() % 26));
            if (random() % 8 == 0)
                word += ".";
            if (!empty && line.size() + 1 + word.size() > typed) {
                text += line + "\n";
                line = std::string(rest, ' ');
                empty = true;
            }
            line += (empty ? "" : line.back() == '.' ? "  " : " ") + word;
            empty = false;
        }
        text += line;
        if (random() % 3 == 0)
            text += "\n" + times(static_cast<int>(random() % 30), ' ') + "-- " + words({6, 8});
    }
    return text;
}

// Random prose on random screens at least 60 wide, where a display line
// has room for several of its words: every character kept, each display
// line within its room, no display line of one or two words left
// between longer ones, and no indentation stepping.
TEST(WrapEntry, should_lay_random_prose_out_whole_without_orphans_or_stair_steps)
{
    std::mt19937 random(27);
    for (int round = 0; round < 3000; round++) {
        int width = 60 + static_cast<int>(random() % 196);
        int height = 12 + static_cast<int>(random() % 244);
        FitBound b = fit_bound(width, height);
        std::string text = random_prose(random);
        Wrapped w = wrap(text, b);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ":\n" + text + "\n->\n" + w.text);
        expect_within_the_bound(w, b);
        LayoutFaults faults = layout_faults(text, w.text, encoding_cp437);
        ASSERT_TRUE(faults.characters_kept);
        ASSERT_EQ(faults.orphans, 0);
        ASSERT_EQ(faults.stair_steps, 0);
    }
}

} // namespace
