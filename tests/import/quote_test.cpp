// File names in the import's messages, quoted as the GNU tools quote
// them for a shell.
#include <gtest/gtest.h>

#include <string>

#include "import/quote.h"

namespace {

// Pins what import_quoted_name_in makes of a file name, from two sides. A table gives the exact
// text for chosen names, once for UTF-8 and once for a single-byte locale, which the second
// argument selects. A sweep over generated names then checks only that no control character gets
// through.
TEST(QuotedName, should_leave_a_plain_name_as_it_is_and_quote_one_a_shell_or_terminal_would_take_otherwise)
{
    struct Case {
        const char* name;
        const char* utf8;     // in a UTF-8 locale
        const char* single;   // in a single-byte one (C)
    };
    // An unprintable run closes the quotes and gets its own $'...', so a, ESC, x would come out as
    // 'a'$'\033''x', and a name that starts with such a run begins with an empty ''. An apostrophe
    // alone makes the outer quotes double, but with a $ in the name they stay single and it
    // becomes '\''. A # or ~ calls for quotes at the start, not further in.
    const Case cases[] = {
        {"quotes.txt", "quotes.txt", "quotes.txt"},
        {"/usr/share/games/fortunes/riddles", "/usr/share/games/fortunes/riddles",
         "/usr/share/games/fortunes/riddles"},
        {"%+,-./:]_@a#x~{", "%+,-./:]_@a#x~{", "%+,-./:]_@a#x~{"},
        {"a\033]0;x\ab", "'a'$'\\033'']0;x'$'\\a''b'", "'a'$'\\033'']0;x'$'\\a''b'"},
        {"a b", "'a b'", "'a b'"},
        {"it's", "\"it's\"", "\"it's\""},
        {"it's $x", "'it'\\''s $x'", "'it'\\''s $x'"},
        {"'\n", "''\\'''$'\\n'", "''\\'''$'\\n'"},
        {"\nb", "''$'\\n''b'", "''$'\\n''b'"},
        {"\t\t", "''$'\\t\\t'", "''$'\\t\\t'"},
        {"a\x7f", "'a'$'\\177'", "'a'$'\\177'"},
        {"x*y", "'x*y'", "'x*y'"},
        {"a\"b", "'a\"b'", "'a\"b'"},
        {"a\\b", "'a\\b'", "'a\\b'"},
        {"#x", "'#x'", "'#x'"},
        {"~x", "'~x'", "'~x'"},
        {"{", "'{'", "'{'"},
        {"", "''", "''"},
        {"caf\xC3\xA9", "caf\xC3\xA9", "'caf'$'\\303\\251'"},
        {"\xC2\x9B" "2J", "''$'\\302\\233''2J'", "''$'\\302\\233''2J'"},
        {"\xE2\x80\xA8", "''$'\\342\\200\\250'", "''$'\\342\\200\\250'"},
        {"bad\xFF", "'bad'$'\\377'", "'bad'$'\\377'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import_quoted_name_in(c.name, true), c.utf8) << testing::PrintToString(c.name);
        EXPECT_EQ(import_quoted_name_in(c.name, false), c.single) << testing::PrintToString(c.name);
    }
}

// However odd the name, what is shown of it holds no control byte, and
// under UTF-8 no C1 control either.
TEST(QuotedName, should_never_show_a_control_character)
{
    for (int a = 0; a < 256; a++) {
        for (int b : {0x80, 0x9B, 0xC2, int{'x'}, 0x1B}) {
            // A zero byte would end the C string at once, so 1 replaces it. The last two bytes can
            // form a C1 control: with a at 0x1B they are C2 9B.
            std::string name = {static_cast<char>(a == 0 ? 1 : a), static_cast<char>(b), '\xC2',
                                static_cast<char>(a | 0x80)};
            for (bool utf8 : {true, false}) {
                std::string shown = import_quoted_name_in(name.c_str(), utf8);
                for (size_t i = 0; i < shown.size(); i++) {
                    unsigned char c = static_cast<unsigned char>(shown[i]);
                    ASSERT_TRUE(c >= 0x20 && c != 0x7F) << testing::PrintToString(name) << " as " << shown;
                    // UTF-8 writes the C1 controls as C2 80 to C2 9F, so the byte after C2 must be
                    // A0 or more.
                    if (c == 0xC2 && utf8 && i + 1 < shown.size()) {
                        ASSERT_GE(static_cast<unsigned char>(shown[i + 1]), 0xA0u) << shown;
                    }
                }
            }
        }
    }
}

} // namespace
