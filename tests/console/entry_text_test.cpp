/*
 * Checks what a terminal is sent for entry text, both as code page 437 bytes and as UTF-8, and
 * what reaches an output that is no terminal. Two helpers turn the calls that fill a buffer into
 * strings: one for a single byte, one that walks a whole text with the line state carried along.
 * Tables give the exact output, and sweeps over all 256 bytes and over random texts then look for
 * controls that got through. The last two tests use real descriptors.
 */
#include "console/entry_text.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string glyph_of(unsigned char byte, bool utf8)
{
    char out[4];
    return std::string(out, static_cast<size_t>(entry_text_glyph(byte, utf8, out)));
}

bool keeps_its_teletype_meaning(unsigned char byte)
{
    return byte == '\a' || byte == '\b' || byte == '\t' || byte == '\n' || byte == '\r';
}

TEST(EntryTextGlyph, should_show_each_byte_as_the_window_does_but_the_five_that_move_the_cursor)
{
    struct Case {
        unsigned char byte;
        const char* utf8;
        const char* ascii;
    };
    // 0x82 is é in code page 437: C3 A9 under UTF-8 and the bare letter e under ASCII. 0x1B and
    // 0x9B matter most: as ESC and as a C1 control they could start a terminal sequence, so they
    // have to arrive as an arrow and a cent sign, or as a question mark.
    const Case cases[] = {
        {0x82, "\xc3\xa9", "e"},        {0x1B, "\xe2\x86\x90", "?"}, {0x9B, "\xc2\xa2", "?"},
        {0x01, "\xe2\x98\xba", "?"},    {0x7F, "\xe2\x8c\x82", "?"}, {0x00, " ", " "},
        {0x0E, "\xe2\x99\xab", "?"},    {0xCD, "\xe2\x95\x90", "-"}, {0xB3, "\xe2\x94\x82", "|"},
        {'|', "|", "|"},                {'A', "A", "A"},             {'\t', "\t", "\t"},
        {'\a', "\a", "\a"},             {'\b', "\b", "\b"},          {'\n', "\n", "\n"},
        {'\r', "\r", "\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glyph_of(c.byte, true), c.utf8) << "byte " << std::hex << int(c.byte);
        EXPECT_EQ(glyph_of(c.byte, false), c.ascii) << "byte " << std::hex << int(c.byte);
    }
}

// Whatever the byte, a terminal is sent no control of its own but the
// five: no C0 control, no DEL, and under UTF-8 no C1 control either.
TEST(EntryTextGlyph, should_send_a_terminal_no_control_but_lf_cr_tab_bs_and_bel)
{
    for (int b = 0; b < 256; b++) {
        unsigned char byte = static_cast<unsigned char>(b);
        for (bool utf8 : {true, false}) {
            std::string shown = glyph_of(byte, utf8);
            if (keeps_its_teletype_meaning(byte)) {
                EXPECT_EQ(shown, std::string(1, static_cast<char>(byte)));
                continue;
            }
            unsigned char first = static_cast<unsigned char>(shown[0]);
            if (!utf8 || first < 0x80) {
                EXPECT_EQ(shown.size(), 1u) << "byte " << b;
                EXPECT_TRUE(first >= 0x20 && first < 0x7F) << "byte " << b << " utf8 " << utf8;
                continue;
            }
            // Decodes a glyph of two or three bytes by hand: a lead byte from 0xE0 up gives four
            // bits, a lower one five, and a following byte six. For C3 A9 that is 3 << 6 | 0x29 =
            // 0xE9.
            unsigned code = first >= 0xE0 ? first & 0x0F : first & 0x1F;
            for (size_t i = 1; i < shown.size(); i++)
                code = (code << 6) | (static_cast<unsigned char>(shown[i]) & 0x3F);
            EXPECT_GE(code, 0xA0u) << "byte " << b << " is no C1 control";
        }
    }
}

// What a terminal is sent for a text of a UTF-8 data file, unit by unit
// as console_write_utf8_entry_text sends it.
std::string sent_for_utf8_text(const std::string& text, bool utf8)
{
    std::string sent;
    Utf8Columns line;
    // One line state serves the whole text, since whether a mark joins depends on the characters
    // before it. Starting it again for each unit would give the mark in e + U+0301 a blank of its
    // own.
    utf8_columns_start(&line);
    for (size_t at = 0; at < text.size();) {
        Utf8Unit unit = utf8_next_unit(&line, text.data() + at, text.size() - at);
        char out[8];
        sent.append(out, static_cast<size_t>(entry_text_unit(unit, utf8, out)));
        // Steps by the bytes read, which can differ from the bytes sent: a cut E4 B8 is two bytes
        // read and sends the three of U+FFFD.
        at += static_cast<size_t>(unit.length);
    }
    return sent;
}

TEST(EntryTextUnit, should_send_characters_as_they_are_and_bytes_as_the_code_page_437_text_does)
{
    // A literal is split where a hex digit follows an escape, as in the C1 case before 2J: \x
    // would otherwise take the 2 into its number.
    struct Case {
        const char* text;
        const char* utf8;
        const char* ascii;
    };
    // ASCII sends one ? for a column, not for a character: two wide characters give four, and a
    // mark that joins gives none. E4 B8 cut short gives one U+FFFD for its two bytes, but the
    // surrogate ED A0 80 gives one for each of its three.
    const Case cases[] = {
        {"\xD0\xA0\xD1\x83\xD0\xBA", "\xD0\xA0\xD1\x83\xD0\xBA", "???"},          // Рук
        {"\xCE\xB1\xCE\xB2", "\xCE\xB1\xCE\xB2", "??"},                        // αβ
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87", "????"},        // 中文: two columns each
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "??"},
        {"e\xCC\x81", "e\xCC\x81", "e"},                                 // the mark joins its letter
        {"\n\xCC\x81", "\n \xCC\x81", "\n?"},                            // ... or has a blank of its own
        {"a\tb\r\n\a\b", "a\tb\r\n\a\b", "a\tb\r\n\a\b"},                   // the five keep their meaning
        {"\x1B[31m", "\xE2\x86\x90[31m", "?[31m"},                         // ESC as its glyph
        {"\x7F", "\xE2\x8C\x82", "?"},
        {"\xC2\x9B" "2J", "\xEF\xBF\xBD" "2J", "?2J"},                       // a C1 control
        {"\xE4\xB8" "A", "\xEF\xBF\xBD" "A", "?A"},                          // a cut sequence
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "???"},
        {"a\xEF\xBB\xBF" "b", "ab", "ab"},                                // U+FEFF shows nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sent_for_utf8_text(c.text, true), c.utf8) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(sent_for_utf8_text(c.text, false), c.ascii) << testing::PrintToString(std::string(c.text));
    }
}

// Whatever the bytes, a terminal is sent well-formed UTF-8 with no
// control but the five (no C0, no DEL, no C1), or under ASCII nothing
// but printable ASCII and the five.
TEST(EntryTextUnit, should_send_a_terminal_no_control_but_the_five_whatever_the_bytes)
{
    const char* parts[] = {"a", "\x1B", "\x9B", "\xC2\x9B", "\xC2\x85", "\x7F", "\n", "\r", "\t", "\a", "\b", "\x01",
                           "\xE4\xB8\xAD", "\xE4\xB8", "\xCC\x81", "\xEF\xB8\x8F", "\xEF\xBB\xBF", "\xF0\x9F\x98\x80",
                           "\xF4\x90\x80\x80", "\xFF", "\x80", "\0"};
    std::mt19937 random(22);
    for (int round = 0; round < 2000; round++) {
        std::string text;
        for (int i = static_cast<int>(random() % 10); i > 0; i--)
            text += parts[random() % (sizeof parts / sizeof parts[0])];
        for (bool utf8 : {true, false}) {
            std::string sent = sent_for_utf8_text(text, utf8);
            for (size_t at = 0; at < sent.size();) {
                unsigned char c = static_cast<unsigned char>(sent[at]);
                if (c < 0x80) {
                    EXPECT_TRUE((c >= 0x20 && c < 0x7F) || keeps_its_teletype_meaning(c))
                        << testing::PrintToString(text) << " sends " << int(c);
                    at++;
                    continue;
                }
                ASSERT_TRUE(utf8) << testing::PrintToString(text);
                Utf8Sequence s = utf8_decode(reinterpret_cast<const unsigned char*>(sent.data() + at), sent.size() - at);
                ASSERT_NE(s.code, utf8_ill_formed) << testing::PrintToString(text);
                // C2 80 to C2 9F are well-formed and still C1 controls, so passing the decoder is
                // not enough.
                EXPECT_GE(s.code, 0xA0) << testing::PrintToString(text);
                at += static_cast<size_t>(s.length);
            }
        }
    }
}

TEST(ConsoleWriteEntryText, should_write_the_bytes_unchanged_where_standard_output_is_no_terminal)
{
    std::string every_byte;
    for (int b = 0; b < 256; b++)
        every_byte += static_cast<char>(b);
    // All 256 values include zero and bytes that are not UTF-8, so a conversion or a stop at zero
    // would show; the empty string covers a length of 0.
    for (const std::string& bytes : {every_byte, std::string()}) {
        testing::internal::CaptureStdout();
        console_write_entry_text(bytes.data(), bytes.size());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), bytes);
        testing::internal::CaptureStdout();
        console_write_utf8_entry_text(bytes.data(), bytes.size());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), bytes) << "as UTF-8 text";
    }
}

// For a program that writes entry text through a descriptor of its own:
// the same bytes as the console sends a terminal, byte by byte.
TEST(ConsoleEntryTextGlyphs, should_give_a_terminal_each_byte_as_the_console_shows_it)
{
    std::string every_byte;
    std::string expected;
    for (int b = 0; b < 256; b++) {
        every_byte += static_cast<char>(b);
        expected += glyph_of(static_cast<unsigned char>(b), console_text_is_utf8());
    }
    // Room for three bytes for each input byte, 768 in all; the returned count then cuts the
    // string to what was written.
    std::string out(3 * every_byte.size(), '\0');
    out.resize(console_entry_text_glyphs(every_byte.data(), every_byte.size(), &out[0]));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(console_entry_text_glyphs("", 0, &out[0]), 0u);

    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    EXPECT_FALSE(console_is_terminal(pipe_ends[1]));
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    int master = -1;
    int slave = -1;
    // The slave end counts as a terminal even where the tests themselves run without one.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(console_is_terminal(slave));
    close(master);
    close(slave);
    EXPECT_FALSE(console_is_terminal(-1));
}

} // namespace
