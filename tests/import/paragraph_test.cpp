/*
 * Checks how paragraph_at divides text into paragraphs and how paragraph_is_prose judges one of
 * them. The first test walks a whole text through paragraphs_of, which starts each call of
 * paragraph_at where the last paragraph ended, and compares the results as strings. The second
 * calls paragraph_at once per text and hands the result to paragraph_is_prose with a width of 70.
 * Both read their cases from tables, and a failure prints the row's description.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/paragraph.h"

namespace {

// The paragraphs of text, each as its lines, first indentation, rest
// indentation and hang, in a form that reads in a table.
std::vector<std::string> paragraphs_of(const std::string& text)
{
    std::vector<std::string> found;
    const char* line = text.data();
    const char* end = line + text.size();
    while (line < end) {
        // Empty lines only separate, so paragraph_at is never called on one. A line of blanks
        // alone is not skipped here.
        if (*line == '\n') {
            line++;
            continue;
        }
        Paragraph p = paragraph_at(line, end, encoding_cp437);
        // A hang of 0 is left out, so "3 lines, 0/0" also asserts that there is none.
        found.push_back(std::to_string(p.lines) + " lines, " + std::to_string(p.first_indent) + "/" +
                        std::to_string(p.rest_indent) + (p.hang ? ", hang " + std::to_string(p.hang) : ""));
        // The end may be at the line feed or past it, as the loop skips line feeds; it must lie
        // beyond line, or the loop would not finish.
        line = p.end;
    }
    return found;
}

TEST(Paragraph, should_find_the_paragraphs_of_an_entry)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> paragraphs;
    };
    // Hang counts from the left edge, not from the first indentation: 8 blanks and "-- " give 11.
    // A list item of one line still has a rest indentation, taken from its mark: "12) " gives 4.
    const Case cases[] = {
        {"lines alike", "one two\nthree\nfour", {"3 lines, 0/0"}},
        {"empty lines between", "one\n\ntwo\nthree", {"1 lines, 0/0", "2 lines, 0/0"}},
        {"a paragraph's indent", "    one two\nthree\nfour", {"3 lines, 4/0"}},
        {"a block", "    one two\n    three", {"2 lines, 4/4"}},
        {"hanging under the second word", "Note: one two\n      three\n      four", {"3 lines, 0/6, hang 6"}},
        {"a line and the attribution under it", "one two three\n        -- Someone",
         {"1 lines, 0/0", "1 lines, 8/8"}},
        {"an attribution that goes on under its name",
         "text\n        -- Someone, in\n           a book",
         {"1 lines, 0/0", "2 lines, 8/11, hang 11"}},
        {"a line indented further ends the paragraph", "one\ntwo\n    three\n    four",
         {"2 lines, 0/0", "2 lines, 4/4"}},
        {"the first line indented less, not under its second word", "one\n  two\n  three",
         {"1 lines, 0/0", "2 lines, 2/2"}},
        {"a label and its text, then the next label", "Q:      why?\nA:      because\n        it is",
         {"1 lines, 0/8, hang 8", "2 lines, 0/8, hang 8"}},
        {"items of a list, on the line above or not",
         "Intro line.\n* one\n  more of one\n- two\n+ three\n1. four\n12) five\na) six",
         {"1 lines, 0/0", "2 lines, 0/2, hang 2", "1 lines, 0/2, hang 2", "1 lines, 0/2, hang 2",
          "1 lines, 0/3, hang 3", "1 lines, 0/4, hang 4", "1 lines, 0/3, hang 3"}},
        {"not the mark of an item", "-- a dash\n1984. A year\nI. A numeral\nwords",
         {"4 lines, 0/0"}},
        {"two blanks after a sentence are no column", "Stop!  Go on\nand on", {"2 lines, 0/0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paragraphs_of(c.text), c.paragraphs) << c.what;
}

TEST(Paragraph, should_read_as_prose_where_fewer_than_half_the_lines_before_the_last_are_short)
{
    const std::string long_line(40, 'x');   // half of 70 is 35
    const std::string short_line(34, 'x');
    // 64 columns with its indentation but 34 without, so it is short only if the indentation is
    // left out.
    const std::string indented_short = std::string(30, ' ') + short_line;
    struct Case {
        const char* what;
        std::string text;
        bool prose;
    };
    // The last line is never counted: long, short, short has 1 short of 2, which is half and so
    // not prose, while 1 of 4 is.
    const Case cases[] = {
        {"one line", long_line, false},
        {"a long line and a short last one", long_line + "\n" + short_line, true},
        {"a short line first", short_line + "\n" + long_line, false},
        {"one short of four before the last", long_line + "\n" + short_line + "\n" + long_line + "\n" + long_line +
                                                   "\n" + short_line, true},
        {"half of them short", long_line + "\n" + short_line + "\n" + short_line, false},
        {"indentation does not count", std::string(30, ' ') + long_line + "\n" + indented_short + "\n" + indented_short,
         false},
    };
    // Only the first paragraph is judged, so a row's text must not split into several.
    for (const Case& c : cases) {
        Paragraph p = paragraph_at(c.text.data(), c.text.data() + c.text.size(), encoding_cp437);
        EXPECT_EQ(paragraph_is_prose(p, 70, encoding_cp437), c.prose) << c.what;
    }
}

} // namespace
