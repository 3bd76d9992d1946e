#include "console/entry_text.h"

#include <gtest/gtest.h>

#include <string>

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
            unsigned code = first >= 0xE0 ? first & 0x0F : first & 0x1F;
            for (size_t i = 1; i < shown.size(); i++)
                code = (code << 6) | (static_cast<unsigned char>(shown[i]) & 0x3F);
            EXPECT_GE(code, 0xA0u) << "byte " << b << " is no C1 control";
        }
    }
}

TEST(ConsoleWriteEntryText, should_write_the_bytes_unchanged_where_standard_output_is_no_terminal)
{
    std::string every_byte;
    for (int b = 0; b < 256; b++)
        every_byte += static_cast<char>(b);
    for (const std::string& bytes : {every_byte, std::string()}) {
        testing::internal::CaptureStdout();
        console_write_entry_text(bytes.data(), bytes.size());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), bytes);
    }
}

} // namespace
