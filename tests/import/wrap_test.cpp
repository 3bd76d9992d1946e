#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/fit.h"
#include "import/wrap.h"
#include "platform/utf8.h"
#include "support/clusters.h"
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

Wrapped wrap(const std::string& text, FitBound bound, Encoding encoding = encoding_cp437)
{
    Wrapped w;
    w.fits = wrap_entry(text, bound, encoding, &w.text);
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

// UTF-8 text, laid out for a UTF-8 data file.

size_t columns(const std::string& line)
{
    return static_cast<size_t>(utf8_line_columns(line.data(), line.size()));
}

// Every display line within its room in columns, and the entry within
// its bytes and display lines, as fit_entry_holds counts them.
void expect_utf8_within_the_bound(const Wrapped& w, FitBound b)
{
    std::vector<std::string> shown = display_lines(w.text);
    for (size_t i = 0; i < shown.size(); i++) {
        size_t room = static_cast<size_t>(i + 1 == shown.size() ? b.last_line : i == 0 ? b.first_line : b.middle_line);
        EXPECT_LE(columns(shown[i]), room) << "display line " << i << ": " << shown[i];
    }
    EXPECT_EQ(w.fits, static_cast<int>(shown.size()) <= b.lines && w.text.size() <= 1021u);
}

// Whether every grapheme cluster of the lines of text comes out whole in
// the display lines, in order: none split by a display line's end.
bool clusters_whole(const std::string& text, const std::string& laid_out)
{
    return clusters_of_lines(text, '\n') == clusters_of_lines(laid_out, '|');
}

const std::string analects =
    "\u5b66\u800c\u65f6\u4e60\u4e4b\uff0c\u4e0d\u4ea6\u8bf4\u4e4e\uff1f\u6709\u670b\u81ea\u8fdc\u65b9\u6765\uff0c"
    "\u4e0d\u4ea6\u4e50\u4e4e\uff1f\u4eba\u4e0d\u77e5\u800c\u4e0d\u6120\uff0c\u4e0d\u4ea6\u541b\u5b50\u4e4e\uff1f"
    "\u66fe\u5b50\u66f0\uff1a\u543e\u65e5\u4e09\u7701\u543e\u8eab\uff1a\u4e3a\u4eba\u8c0b\u800c\u4e0d\u5fe0\u4e4e"
    "\uff1f\u4e0e\u670b\u53cb\u4ea4\u800c\u4e0d\u4fe1\u4e4e\uff1f\u4f20\u4e0d\u4e60\u4e4e\uff1f\u5b50\u66f0\uff1a"
    "\u9053\u5343\u4e58\u4e4b\u56fd\uff0c\u656c\u4e8b\u800c\u4fe1\uff0c\u8282\u7528\u800c\u7231\u4eba\uff0c\u4f7f"
    "\u6c11\u4ee5\u65f6\u3002";

const std::string japanese =
    "\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e\u3060\u7121\u3044\u3002\u3069\u3053"
    "\u3067\u751f\u308c\u305f\u304b\u3068\u3093\u3068\u898b\u5f53\u304c\u3064\u304b\u306c\u3002\u4f55\u3067\u3082"
    "\u8584\u6697\u3044\u3058\u3081\u3058\u3081\u3057\u305f\u6240\u3067\u30cb\u30e3\u30fc\u30cb\u30e3\u30fc\u6ce3"
    "\u3044\u3066\u3044\u305f\u4e8b\u3060\u3051\u306f\u8a18\u61b6\u3057\u3066\u3044\u308b\u3002\u300c\u543e\u8f29"
    "\u300d\u306f\u3053\u3053\u3067\u59cb\u3081\u3066\u4eba\u9593\u3068\u3044\u3046\u3082\u306e\u3092\u898b\u305f\u3002";

// Whether a display line starts with punctuation that closes what is
// before it, or ends with one that opens what comes after: the line
// break rules keep them with their text.
bool punctuation_astray(const std::string& line)
{
    const char* const closing[] = {"\uff0c", "\u3002", "\uff1f", "\uff1a", "\u300d", "\u3001"};
    const char* const opening[] = {"\u300c"};
    for (const char* c : closing) {
        if (line.compare(0, std::strlen(c), c) == 0)
            return true;
    }
    for (const char* o : opening) {
        size_t n = std::strlen(o);
        if (line.size() >= n && line.compare(line.size() - n, n, o) == 0)
            return true;
    }
    return false;
}

// Chinese and Japanese have no blanks: they break between characters,
// filling each display line but for a character or two kept with its
// punctuation, which never starts or ends a line where it must not.
TEST(WrapEntry, should_break_chinese_and_japanese_between_characters_into_full_lines_keeping_punctuation)
{
    const int sizes[][2] = {{40, 12}, {80, 24}, {132, 43}};
    for (const std::string& text : {analects, japanese, analects + "\n" + japanese}) {
        for (const auto& size : sizes) {
            FitBound b = fit_bound(size[0], size[1]);
            Wrapped w = wrap(text, b, encoding_utf8);
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ":\n" + w.text);
            expect_utf8_within_the_bound(w, b);
            std::vector<std::string> shown = display_lines(w.text);
            EXPECT_GT(shown.size(), 1u);
            for (size_t i = 0; i + 1 < shown.size(); i++) {
                size_t room = static_cast<size_t>(i == 0 ? b.first_line : b.middle_line);
                EXPECT_GE(columns(shown[i]) + 4, room) << "display line " << i << " is full";
                EXPECT_FALSE(punctuation_astray(shown[i])) << "display line " << i;
            }
            EXPECT_FALSE(punctuation_astray(shown.back()));
            LayoutFaults faults = layout_faults(text, w.text, encoding_utf8);
            EXPECT_TRUE(faults.characters_kept);
            EXPECT_EQ(faults.orphans, 0);
            EXPECT_TRUE(clusters_whole(text, w.text));
        }
    }
    // On 80 x 24: 71 columns, then 70; the 35th character of the first
    // line would leave its question mark for the next.
    Wrapped w = wrap(analects, fit_bound(80, 24), encoding_utf8);
    std::vector<std::string> shown = display_lines(w.text);
    ASSERT_EQ(shown.size(), 3u) << w.text;
    EXPECT_EQ(columns(shown[0]), 68u);
    EXPECT_EQ(shown[1].compare(0, 6, "\u4e4e\uff1f"), 0) << shown[1];
    EXPECT_EQ(columns(shown[1]), 70u);
}

// A cluster (a letter and its accents, an emoji and its modifiers, a
// family joined by U+200D, a flag) is never split: not where a line
// breaks at a blank, not where a run with no place to break is cut.
TEST(WrapEntry, should_never_split_a_grapheme_cluster)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";   // 6 columns, 18 bytes
    const std::string flag = "\U0001F1EB\U0001F1F7";
    const std::string thumb = "\U0001F44D\U0001F3FD";
    const std::string accented = "e\u0301\u0323";
    const std::string keycap = "1\uFE0F\u20E3";
    const std::string hangul = "\u1100\u1161\u11A8";
    const std::string* const clusters[] = {&family, &flag, &thumb, &accented, &keycap, &hangul};
    const int sizes[][2] = {{40, 12}, {41, 20}, {57, 30}, {80, 24}};
    for (const std::string* cluster : clusters) {
        for (const auto& size : sizes) {
            FitBound b = fit_bound(size[0], size[1]);
            for (int shift = 0; shift < 6; shift++) {
                std::string run = std::string(static_cast<size_t>(shift), 'x');
                for (int i = 0; i < 40; i++)
                    run += *cluster;
                std::string spaced = std::string(static_cast<size_t>(shift), 'y');
                for (int i = 0; i < 30; i++)
                    spaced += " " + *cluster + "a" + *cluster;
                for (const std::string& text : {run, spaced, "word " + run + " word"}) {
                    Wrapped w = wrap(text, b, encoding_utf8);
                    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ": " + text + "\n->\n" +
                                 w.text);
                    expect_utf8_within_the_bound(w, b);
                    EXPECT_TRUE(clusters_whole(text, w.text));
                    EXPECT_TRUE(layout_faults(text, w.text, encoding_utf8).characters_kept);
                }
            }
        }
    }
    // A blank under a combining accent holds the accent: no place to
    // break.
    FitBound b = fit_bound(40, 12);
    std::string text = std::string(25, 'a') + " \u0301" + std::string(20, 'b');
    Wrapped w = wrap(text, b, encoding_utf8);
    EXPECT_TRUE(clusters_whole(text, w.text)) << w.text;
    EXPECT_EQ(w.text.find("|\u0301"), std::string::npos) << w.text;
    // Where the only blank holds one, the run is cut before it, and the
    // next display line starts with the blank the accent is drawn on.
    text = std::string(31, 'a') + " \u0301" + std::string(20, 'b');
    w = wrap(text, b, encoding_utf8);
    EXPECT_EQ(w.text, std::string(31, 'a') + "| \u0301" + std::string(20, 'b'));
    EXPECT_EQ(layout_faults(text, w.text, encoding_utf8).stair_steps, 0) << "the blank shows as text";
    // Where blanks stand before the one that holds it, in a line wrapped
    // by itself, the line breaks there: the blanks before it go, and the
    // next display line starts with the blank the accent is drawn on,
    // as a letter and its accents (here a halfwidth letter and its
    // sound marks, a column each) that fill a display line end it.
    const std::string marked_k = "K" + [] {
        std::string marks;
        for (int i = 0; i < 29; i++)
            marks += "\uFF9F";
        return marks;
    }();
    for (const std::string& filling : {std::string(30, 'x'), marked_k}) {
        text = "ab\n" + filling + "   \u0301y\ncd";
        w = wrap(text, b, encoding_utf8);
        EXPECT_EQ(w.text, "ab|" + filling + "| \u0301y|cd");
        EXPECT_EQ(layout_faults(text, w.text, encoding_utf8).stair_steps, 0) << w.text;
    }
    // A line whose blanks end with one that holds an accent is indented
    // by the blanks before it: it belongs with the lines indented as
    // much, and where it is wrapped it goes on at their indentation.
    text = "  ab\n   \u0301" + std::string(40, 'x') + "\n  cd";
    w = wrap(text, b, encoding_utf8);
    EXPECT_EQ(w.text, "  ab|   \u0301" + std::string(27, 'x') + "|  " + std::string(13, 'x') + "|  cd");
    EXPECT_EQ(layout_faults(text, w.text, encoding_utf8).stair_steps, 0) << w.text;
}

// Refilled, two lines of Chinese or Japanese (or English and Chinese)
// come together with nothing between them, where two of English take a
// blank.
TEST(WrapEntry, should_join_lines_where_a_wide_character_meets_the_line_break_with_nothing_between)
{
    const FitBound b = fit_bound(80, 24);
    const std::string chinese = "\u4e2d\u6587";   // 4 columns
    const std::string manuscripts = "\u0440\u0443\u043a\u043e\u043f\u0438\u0441\u0438 \u043d\u0435 "
                                    "\u0433\u043e\u0440\u044f\u0442,";   // 18 columns
    std::string cjk_line;
    for (int i = 0; i < 20; i++)
        cjk_line += chinese;   // 80 columns: too long for one display line
    const Layout cases[] = {
        {"two lines of Chinese", {cjk_line, chinese}, {cjk_line.substr(0, 35 * 3), cjk_line.substr(35 * 3) + chinese}},
        {"English, then Chinese",
         {"the text of this paragraph runs on for long enough to need its words refilled onto", chinese + "ok"},
         {"the text of this paragraph runs on for long enough to need its words", "refilled onto" + chinese + "ok"}},
        {"Chinese, then English",
         {"a line of English that ends in Chinese, and is too long for one display line: \u4e2d", "next"},
         {"a line of English that ends in Chinese, and is too long for one display", "line: \u4e2dnext"}},
        {"narrow letters on both sides",
         {manuscripts + " " + manuscripts + " " + manuscripts + " " + manuscripts, "\u0438 \u043d\u0435"},
         {manuscripts + " " + manuscripts + " " + manuscripts + " \u0440\u0443\u043a\u043e\u043f\u0438\u0441\u0438 "
                                                                  "\u043d\u0435",
          "\u0433\u043e\u0440\u044f\u0442, \u0438 \u043d\u0435"}},
    };
    for (const Layout& c : cases) {
        Wrapped w = wrap(lines_of(c.in, "\n"), b, encoding_utf8);
        EXPECT_TRUE(w.fits) << c.what;
        EXPECT_EQ(w.text, lines_of(c.out, "|")) << c.what;
    }
}

// Text of narrow characters (Cyrillic, Greek, accented Latin, letters
// with combining accents) breaks where the same text of ASCII letters
// would, at blanks only: its layout is code page 437's with each
// character one letter x.
TEST(WrapEntry, should_break_narrow_utf8_text_only_at_blanks_as_a_code_page_437_one)
{
    const char* const letters[] = {"\u0436", "\u03c9", "\u00e9", "e\u0301", "a", "\u2014", "-"};
    std::mt19937 random(30);
    for (int round = 0; round < 500; round++) {
        int width = 40 + static_cast<int>(random() % 216);
        int height = 12 + static_cast<int>(random() % 244);
        FitBound b = fit_bound(width, height);
        std::string text;
        std::string shadow;
        int lines = 1 + static_cast<int>(random() % 4);
        for (int l = 0; l < lines; l++) {
            if (l > 0) {
                text += "\n";
                shadow += "\n";
            }
            int words = 1 + static_cast<int>(random() % 40);
            for (int w = 0; w < words; w++) {
                if (w > 0) {
                    text += " ";
                    shadow += " ";
                }
                int length = 1 + static_cast<int>(random() % (random() % 10 == 0 ? 100 : 10));
                for (int i = 0; i < length; i++) {
                    const char* letter = letters[random() % (sizeof letters / sizeof letters[0])];
                    text += letter;
                    shadow += letter[0] == 'a' || letter[0] == '-' ? letter[0] : 'x';
                }
            }
        }
        Wrapped w = wrap(text, b, encoding_utf8);
        Wrapped expected = wrap(shadow, b);
        std::string shown;
        Utf8Columns line;
        utf8_columns_start(&line);
        for (size_t at = 0; at < w.text.size();) {
            Utf8Unit unit = utf8_next_unit(&line, w.text.data() + at, w.text.size() - at);
            char c = w.text[at];
            if (unit.columns > 0)
                shown += c == ' ' || c == '|' || c == 'a' || c == '-' ? c : 'x';
            at += static_cast<size_t>(unit.length);
        }
        ASSERT_EQ(shown, expected.text) << width << "x" << height << ": " << text << "\n->\n" << w.text;
    }
}

// Random prose of every script and kind of cluster on random screens:
// each display line within its room in columns, every character kept,
// no cluster split, no indentation stepping.
TEST(WrapEntry, should_lay_random_utf8_prose_out_whole_within_its_columns)
{
    const char* const words[] = {"the", "quick", "caf\u00e9", "\u0440\u0443\u043a\u043e\u043f\u0438\u0441\u0438",
                                 "\u03b3\u03bd\u1ff6\u03b8\u03b9", "\u5b66\u800c\u65f6\u4e60\u4e4b\uff0c",
                                 "\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002", "\U0001F600",
                                 "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1EB\U0001F1F7", "e\u0301\u0323",
                                 "\u2764\uFE0F", "\u4e2d\u6587\u6e2c\u8a66\u4e2d\u6587\u6e2c\u8a66\u4e2d\u6587",
                                 "x\u00a0y", "\u3000", "long-hyphenated-compound-word"};
    std::mt19937 random(2502);
    for (int round = 0; round < 2000; round++) {
        int width = 40 + static_cast<int>(random() % 216);
        int height = 12 + static_cast<int>(random() % 244);
        FitBound b = fit_bound(width, height);
        std::string text;
        int lines = 1 + static_cast<int>(random() % 6);
        size_t indent = random() % 3 == 0 ? random() % 12 : 0;
        for (int l = 0; l < lines; l++) {
            if (l > 0)
                text += "\n";
            text += std::string(indent, ' ');
            int count = 1 + static_cast<int>(random() % 30);
            for (int w = 0; w < count; w++) {
                if (w > 0 && random() % 4 != 0)
                    text += " ";
                text += words[random() % (sizeof words / sizeof words[0])];
            }
        }
        Wrapped w = wrap(text, b, encoding_utf8);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ":\n" + text + "\n->\n" + w.text);
        expect_utf8_within_the_bound(w, b);
        EXPECT_EQ(w.fits, fit_entry_holds(w.text.data(), w.text.size(), b, encoding_utf8));
        LayoutFaults faults = layout_faults(text, w.text, encoding_utf8);
        ASSERT_TRUE(faults.characters_kept);
        ASSERT_EQ(faults.stair_steps, 0);
        ASSERT_TRUE(clusters_whole(text, w.text));
    }
}

} // namespace
