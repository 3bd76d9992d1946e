// The character sets: an entry read as UTF-8 or, where it is not valid
// UTF-8, as Windows-1252; an input in a named character set turned into
// UTF-8 as it streams; and text written in code page 437.
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <string>

#include "import/charset.h"
#include "import/recode.h"

namespace {

// Fixture that opens a new Charsets for each test and closes it afterwards. The assertion in SetUp
// is fatal, so a test body never runs on character sets that failed to open. The aliases below let
// one fixture serve two suites under their own names.
struct CharsetTest : testing::Test {
    Charsets charsets;

    void SetUp() override { ASSERT_TRUE(charset_open(&charsets)); }
    void TearDown() override { charset_close(&charsets); }
};

using CharsetDecode = CharsetTest;
using CharsetToCp437 = CharsetTest;

// The choice is made once for the whole entry: a single sequence that is not valid UTF-8 turns all
// its bytes into Windows-1252, even those that were good UTF-8 by themselves.
TEST_F(CharsetDecode, should_read_valid_utf8_as_utf8_and_anything_else_as_windows_1252)
{
    struct Case {
        std::string bytes;
        // The reading charset_decode must return, checked apart from the text because plain ASCII
        // decodes the same either way.
        CharsetRead read_as;
        std::wstring text;
        const char* what;
    };
    // The refused forms follow from the bits. C0 AF would be 2F, a slash, in more bytes than it
    // needs; ED A0 80 would be D800, a surrogate; F4 90 80 80 would be 110000, one past the last
    // code point. Each byte then becomes one character, so ED A0 80 reads as U+00ED, U+00A0 and
    // U+20AC.
    const Case cases[] = {
        {"plain ASCII", charset_read_utf8, L"plain ASCII", "ASCII"},
        {"caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D", charset_read_utf8, L"caf\x00E9 \x201Cok\x201D", "UTF-8"},
        {"\xF0\x9F\x98\x80", charset_read_utf8, L"\x1F600", "four bytes of UTF-8"},
        {"caf\xE9", charset_read_windows_1252, L"caf\x00E9", "Latin-1"},
        {"\x93quoted\x94 \x80 \x85", charset_read_windows_1252, L"\x201Cquoted\x201D \x20AC \x2026",
         "Windows-1252's own characters"},
        {"\x81\x8D\x8F\x90\x9D", charset_read_windows_1252, L"\x81\x8D\x8F\x90\x9D",
         "its unassigned bytes read as C1 controls"},
        {"caf\xC3\xA9 caf\xE9", charset_read_windows_1252, L"caf\x00C3\x00A9 caf\x00E9",
         "UTF-8 and Latin-1 mixed: all of it Windows-1252"},
        {"\xC0\xAF", charset_read_windows_1252, L"\x00C0\x00AF", "an overlong form"},
        {"\xED\xA0\x80", charset_read_windows_1252, L"\x00ED\x00A0\x20AC", "a surrogate"},
        {"ok \xE2\x80", charset_read_windows_1252, L"ok \x00E2\x20AC", "cut short at the end"},
        {"\xE0\x80\xAF", charset_read_windows_1252, L"\x00E0\x20AC\x00AF", "an overlong three-byte form"},
        {"\xF0\x80\x80\xAF", charset_read_windows_1252, L"\x00F0\x20AC\x20AC\x00AF", "an overlong four-byte form"},
        {"\xF4\x90\x80\x80", charset_read_windows_1252, L"\x00F4\x0090\x20AC\x20AC", "a code point above U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", charset_read_windows_1252, L"\x00F7\x00BF\x00BF\x00BF",
         "a four-byte form of a code point above U+10FFFF"},
        {"Gr\xF8\xB0\xB1\xB2\xB3 ok", charset_read_windows_1252, L"Gr\x00F8\x00B0\x00B1\x00B2\x00B3 ok",
         "a five-byte form, as a Windows-1252 entry may make"},
        {"\xFC\x84\x80\x80\x80\x80", charset_read_windows_1252, L"\x00FC\x201E\x20AC\x20AC\x20AC\x20AC",
         "a six-byte form"},
        {"", charset_read_utf8, L"", "nothing"},
    };
    for (const Case& c : cases) {
        // Starts with other text, so the test fails if decoding appends to it or leaves it alone
        // when the entry is empty.
        std::wstring text = L"left over";
        EXPECT_EQ(charset_decode(&charsets, c.bytes.data(), c.bytes.size(), &text), c.read_as) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(CharsetToCp437, should_transliterate_and_count_what_has_no_form)
{
    struct Case {
        std::wstring text;
        std::string cp437;
        // The expected return value: how many characters became ? for want of a form. A ? that was
        // in the text already does not count, so the output alone cannot give this number.
        long no_form;
        const char* what;
    };
    // The output need not be as long as the input: the euro sign is one character in and three
    // bytes out, and a combining accent gives none. An e with U+0301 after it comes out as a bare
    // e and is not joined into the accented letter, though code page 437 has that one at 82.
    const Case cases[] = {
        {L"plain", "plain", 0, "ASCII"},
        {L"caf\x00E9 na\x00EFve \x00DF \x00BD \x00A3", "caf\x82 na\x8Bve \xE1 \xAB \x9C", 0,
         "characters that have a form"},
        {L"\x2502\x2500\x2551\x00A0", "\xB3\xC4\xBA\xFF", 0, "box lines and the no-break space"},
        {L"\x201C\x201D \x2018\x2019 \x2014 \x2013 \x2026 \x20AC", "\"\" '' -- - ... EUR", 0,
         "quotes, dashes, the ellipsis, the euro sign"},
        {L"\x263A \x00A6 \x2122 \x00A9", ":) | (TM) (C)", 0, "the smiling face, the broken bar, marks"},
        {L"e\x0301 \x200B\xFEFF.", "e .", 0, "combining marks and zero-width characters: nothing"},
        {L"\x03C9 \x1F600 \xE000 \xFFFD", "? ? ? ?", 4, "no form at all"},
        {L"why?", "why?", 0, "a question mark of its own is not counted"},
        {L"tab\tand\nline", "tab\tand\nline", 0, "TAB and LF pass"},
    };
    for (const Case& c : cases) {
        // Unlike charset_decode, this conversion appends: what the string held before must still
        // be in front of the result.
        std::string out = "kept ";
        EXPECT_EQ(charset_to_cp437(&charsets, c.text.data(), c.text.size(), &out), c.no_form) << c.what;
        EXPECT_EQ(out, "kept " + c.cp437) << c.what;
    }
}

// Transliteration in the C library follows the locale; the conversions
// keep to their own.
TEST_F(CharsetToCp437, should_not_follow_the_locale_the_program_is_in)
{
    // One character of each kind: two that are transliterated, one with no form and one that
    // vanishes, so a change in any of these would show.
    const std::wstring text = L"\x263A \x00A6 \x03C9 e\x0301";
    std::string before;
    charset_to_cp437(&charsets, text.data(), text.size(), &before);
    // Two things are checked in each locale: character sets opened before the switch, and a set
    // opened after it. setlocale returns null for a locale the system lacks, which ends the test
    // here.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        std::string now;
        charset_to_cp437(&charsets, text.data(), text.size(), &now);
        EXPECT_EQ(now, before) << locale;
        Charsets opened_there;
        ASSERT_TRUE(charset_open(&opened_there)) << locale;
        std::string fresh;
        charset_to_cp437(&opened_there, text.data(), text.size(), &fresh);
        charset_close(&opened_there);
        EXPECT_EQ(fresh, before) << "opened in " << locale;
    }
    // setlocale acts on the whole process, so C is put back before other tests run.
    std::setlocale(LC_ALL, "C");
    // Pins the reference itself; otherwise results that were all wrong in the same way would pass
    // as equal.
    EXPECT_EQ(before, ":) | ? e");
}

// The conversions switch to their locale only while they transliterate:
// the thread is left in the locale it was in, for whatever else the
// program does in it.
TEST(Charsets, should_leave_the_thread_in_the_locale_it_was_in)
{
    // Given a null locale, uselocale changes nothing and returns the one the thread is using, so
    // it serves as a plain query here and below.
    const locale_t before = uselocale(static_cast<locale_t>(nullptr));
    Charsets* charsets = new Charsets;
    ASSERT_TRUE(charset_open(charsets));
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), before) << "opened";
    const std::wstring text = L"\x263A \x03C9 \x2122";   // none has a form, so each is transliterated
    std::string out;
    charset_to_cp437(charsets, text.data(), text.size(), &out);
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), before) << "transliterated";
    charset_close(charsets);
    delete charsets;
    // Shows that the call really did transliterate; without that, an unchanged locale would prove
    // nothing.
    EXPECT_EQ(out, ":) ? (TM)");
}

// What is left of a conversion once its Recoder is closed: the output of all the pieces joined,
// and the count of bad sequences, each of which stands in the output as U+FFFD.
struct Recoded {
    std::string utf8;
    long invalid;
};

// Feeds the input in the pieces given, the last one ending it.
Recoded recode(const char* from, const std::vector<std::string>& pieces)
{
    Recoder recoder;
    EXPECT_TRUE(recode_open(&recoder, from)) << from;
    recode_start(&recoder);
    Recoded r;
    // The flag is true for the last piece alone and tells the recoder that no more bytes will
    // come, so a character still incomplete counts as invalid. An empty list of pieces would never
    // give that signal.
    for (size_t i = 0; i < pieces.size(); i++)
        recode_add(&recoder, pieces[i].data(), pieces[i].size(), i + 1 == pieces.size(), &r.utf8);
    // Taken after the last piece, since the end of the input can itself add to the count, and
    // before the recoder is closed.
    r.invalid = recoder.invalid;
    recode_close(&recoder);
    return r;
}

TEST(Recode, should_turn_a_named_character_set_into_utf8_as_it_streams)
{
    struct Case {
        const char* from;
        std::vector<std::string> pieces;
        std::string utf8;
        long invalid;
        const char* what;
    };
    // In the split UTF-16LE case the first piece ends with E9, half of a unit. It has to wait for
    // the 00 that opens the second piece, and the two give U+00E9, or C3 A9. Inputs with NUL bytes
    // state their length, as a plain literal would stop at the first NUL. "\xFF" "b" is split
    // because b would be read as another hex digit.
    const Case cases[] = {
        {"ISO-8859-1", {"caf\xE9"}, "caf\xC3\xA9", 0, "Latin-1"},
        {"UTF-16", {std::string("\xFF\xFEh\0i\0", 6)}, "hi", 0, "UTF-16 with its byte order mark"},
        {"UTF-16LE", {std::string("h\0\xE9", 3), std::string("\0!\0", 3)}, "h\xC3\xA9!", 0,
         "a character cut between two reads"},
        {"UTF-16LE", {std::string("a\0b", 3)}, "a\xEF\xBF\xBD", 1, "a character cut by the end"},
        {"ASCII", {"a\xFF" "b"}, "a\xEF\xBF\xBD" "b", 1, "a byte not in the character set"},
        {"CP437", {"\xB3\xC9"}, "\xE2\x94\x82\xE2\x95\x94", 0, "code page 437 itself"},
        {"UTF-8", {"ok\xC3", "\xA9\xFF"}, "ok\xC3\xA9\xEF\xBF\xBD", 1, "UTF-8 with no fallback"},
    };
    for (const Case& c : cases) {
        Recoded r = recode(c.from, c.pieces);
        EXPECT_EQ(r.utf8, c.utf8) << c.what;
        EXPECT_EQ(r.invalid, c.invalid) << c.what;
    }
    // An unknown name is refused when opening, so this recoder is neither started nor closed.
    Recoder unknown;
    EXPECT_FALSE(recode_open(&unknown, "NO-SUCH-CHARACTER-SET"));
}

} // namespace
