#include <gtest/gtest.h>

#include <string>

#include "import/clean.h"

namespace {

std::wstring cleaned(const std::wstring& text)
{
    std::wstring out = text;
    clean_code_points(&out, encoding_cp437);
    return out;
}

std::string lines_of(const std::string& text)
{
    std::string out;
    clean_lines(text, encoding_cp437, &out);
    return out;
}

TEST(CleanCodePoints, should_drop_crs_and_controls_and_reduce_overstrikes)
{
    struct Case {
        std::wstring text;
        std::wstring cleaned;
        const char* what;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(cleaned(c.text), c.cleaned) << c.what;
}

TEST(CleanLines, should_make_display_lines_of_the_lines)
{
    const std::string box = "\xB3";
    struct Case {
        std::string text;
        std::string lines;
        const char* what;
    };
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

} // namespace
