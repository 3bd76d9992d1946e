/*
 * Checks the two steps that tidy an entry's text: one works on decoded characters, in place, and
 * removes controls and overstrikes; the other works on encoded bytes and produces display lines,
 * with tabs expanded, bars redrawn and outer blank lines gone. They are tested apart, through
 * small helpers that return the result as a value and take code page 437 unless told otherwise.
 * The encoding matters to both: it decides what becomes of U+FEFF, which bytes draw a bar and how
 * columns are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/clean.h"

namespace {

// Works on a copy, because clean_code_points changes the string it is given.
std::wstring cleaned(const std::wstring& text, Encoding encoding = encoding_cp437)
{
    std::wstring out = text;
    clean_code_points(&out, encoding);
    return out;
}

std::string lines_of(const std::string& text, Encoding encoding = encoding_cp437)
{
    std::string out;
    clean_lines(text, encoding, &out);
    return out;
}

TEST(CleanCodePoints, should_drop_crs_and_controls_and_reduce_overstrikes)
{
    struct Case {
        std::wstring text;
        std::wstring cleaned;
        const char* what;
    };
    // Overstrikes can be followed by column. In *__ BS BS UN the two backspaces return to column
    // 1, and U and N replace the underscores. Where _ is struck over a letter the letter stays; of
    // two other characters the later wins. Dropping ESC removes that one character, so [31m
    // remains as text. Literals are split where the next letter, such as b, would extend the hex
    // escape.
    const Case cases[] = {
        {L"plain text\nand more", L"plain text\nand more", "nothing to clean"},
        {L"dos\r\nline\r\n", L"dos\nline\n", "CR LF"},
        {L"over\rprint", L"overprint", "a CR inside a line"},
        {L"_\bw_\bo_\br_\bd", L"word", "underlined: _ BS x"},
        {L"w\b_o\b_", L"wo", "underlined the other way: x BS _"},
        {L"b\bbo\bol\bld\bd", L"bold", "bold: x BS x"},
        {L"b\bb\bbig", L"big", "bolder: x BS x BS x"},
        {L"*__\b\bUN*lucky", L"*UN*lucky", "two backspaces, then two letters"},
        {L"fl'\bechettes", L"flechettes", "two other characters: the later stays"},
        {L"\b\bstart", L"start", "backspaces at the start of a line"},
        {L"ab\n\bc", L"ab\nc", "a backspace never goes back over a line end"},
        {L"end\b", L"end", "a backspace with nothing after it"},
        {std::wstring(L"a\0b", 3), L"ab", "NUL"},
        {L"a\x1A" L"b\x1B[31mc\x07", L"ab[31mc", "Ctrl-Z, ESC, BEL"},
        {L"a\x7F" L"b\x85" L"c\x9F" L"d", L"abcd", "DEL and C1 controls"},
        {L"tab\there", L"tab\there", "tabs stay for later"},
        {L"caf\x00E9 \x201Cok\x201D", L"caf\x00E9 \x201Cok\x201D", "other characters stay"},
    };
    // No case holds U+FEFF, so both encodings must give the same result.
    for (const Case& c : cases) {
        EXPECT_EQ(cleaned(c.text), c.cleaned) << c.what;
        EXPECT_EQ(cleaned(c.text, encoding_utf8), c.cleaned) << c.what << ", for UTF-8";
    }
}

// Inside the text U+FEFF is a mark that shows nothing: a UTF-8 data file
// has it at its start alone. Code page 437 has no form for it at all.
TEST(CleanCodePoints, should_drop_the_byte_order_mark_inside_the_text_of_a_utf8_data_file)
{
    EXPECT_EQ(cleaned(L"\xFEFF" L"a\xFEFF" L"b\n\xFEFF", encoding_utf8), L"ab\n");
    // With the mark gone first, the backspace steps back onto x, and the _ leaves x standing. Had
    // the mark kept its place, the backspace would have landed on it instead.
    EXPECT_EQ(cleaned(L"x\xFEFF\b_", encoding_utf8), L"x") << "gone before it could overstrike";
    EXPECT_EQ(cleaned(L"a\xFEFF" L"b"), L"a\xFEFF" L"b") << "left for code page 437";
}

TEST(CleanLines, should_make_display_lines_of_the_lines)
{
    // Joined on at run time, since a b written straight after \xB3 in a literal would be taken for
    // a hex digit.
    const std::string box = "\xB3";
    struct Case {
        std::string text;
        std::string lines;
        const char* what;
    };
    // Stops are 8 columns apart and a tab moves at least one column: after 7 characters it gives 1
    // blank, after 8 it gives 8, and two tabs after one letter give 7 + 8 = 15. A blank line
    // inside the text loses its blanks but keeps its line end.
    const Case cases[] = {
        {"one\ntwo", "one\ntwo", "nothing to clean"},
        {"a|b", "a" + box + "b", "a bar is a box line, not a line break"},
        {"\tx", "        x", "a tab at the start"},
        {"abc\tx", "abc     x", "a tab moves to the next stop"},
        {"1234567\tx", "1234567 x", "one column before a stop"},
        {"12345678\tx", "12345678        x", "right at a stop"},
        {"a\t\tb", "a               b", "two tabs"},
        {"\t\t-- Author\nx\ty", "                -- Author\nx       y", "stops count on each line"},
        {"trailing   \nblanks\t\t", "trailing\nblanks", "trailing blanks and tabs"},
        {"\n\n  \nfirst\n\n\t\nlast\n \n\n", "first\n\n\nlast", "blank lines at the ends go, those inside stay"},
        {"   \n\t\n", "", "nothing but blanks"},
        {"", "", "nothing"},
        {"  indented", "  indented", "leading blanks stay"},
        {"nbsp\xFF", "nbsp\xFF", "a no-break space is not a blank"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines_of(c.text), c.lines) << c.what;
}

// In UTF-8 a bar becomes U+2502, and a tab goes to the next stop of 8
// columns as a terminal counts them: a wide character takes two, a
// combining accent none.
TEST(CleanLines, should_make_display_lines_of_utf8_lines_counting_tab_stops_in_columns)
{
    const std::string box = "\xE2\x94\x82";
    struct Case {
        std::string text;
        std::string lines;
        const char* what;
    };
    // Columns differ from bytes here: two wide characters are 6 bytes but 4 columns, so the tab
    // gives 4 blanks where counting bytes would give 2. An emoji takes 2 columns, so two tabs give
    // 6 + 8 = 14.
    const Case cases[] = {
        {"a|b||", "a" + box + "b" + box + box, "each bar a box line"},
        {"caf\xC3\xA9\tx", "caf\xC3\xA9    x", "an accented letter is one column"},
        {"\xE4\xB8\xAD\xE6\x96\x87\tx", "\xE4\xB8\xAD\xE6\x96\x87    x", "two wide characters are four"},
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\tx",
         "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87        x", "four wide characters end at a stop"},
        {"e\xCC\x81" "e\xCC\x81\tx", "e\xCC\x81" "e\xCC\x81      x", "a combining accent takes no column"},
        {"|\t|", box + "       " + box, "a box line is one column"},
        {"\xF0\x9F\x98\x80\t\t-", "\xF0\x9F\x98\x80              -", "an emoji is two"},
        {"x\xC2\xA0 \t", "x\xC2\xA0", "a no-break space stays, trailing blanks go"},
        {"\n\t\nfirst\n\nlast\n\n", "first\n\nlast", "blank lines at the ends go"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines_of(c.text, encoding_utf8), c.lines) << c.what;
}

} // namespace
