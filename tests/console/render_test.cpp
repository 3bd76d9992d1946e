/*
 * Feeds what the renderer sends for a console model to a terminal emulator and checks that the
 * emulator shows what the model holds. The usual path is start, then writes to the model, then
 * render, which joins the pieces from render_changes, then Emulator::feed and a comparison of
 * cells, colours and cursor. The model and the RenderState live through a whole test, so a later
 * render yields just what changed since the one before. The RenderGlyph and RenderUnit tests skip
 * the model and call the encoding functions directly, with libunistring's decomposition as an
 * independent source of the expected letters.
 */
#include "console/render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <uninorm.h>

#include "console/console_config.h"
#include "support/emulator.h"
#include "support/pty_session.h"
#include "support/sgr.h"

namespace {

struct RenderTest : testing::Test {
    std::unique_ptr<ConsoleModel> owned = std::make_unique<ConsoleModel>();
    ConsoleModel* m = owned.get();
    RenderState state = {};

    // Resets the model and the render state as a pair. A test that calls it again also needs a new
    // Emulator, since the old one still shows the last run's cells. It leaves used alone, so a
    // test that wants buffer from its beginning sets used to 0 itself.
    void start(int width, int height, bool utf8 = true, bool colors = true)
    {
        model_init(m, width, height, 1, 1);
        render_start(&state, utf8, colors);
    }

    // The length goes along with the pointer, so a NUL inside bytes is written like any other
    // byte. A string made from a literal still ends at its first NUL.
    void write(const std::string& bytes)
    {
        model_write(m, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    // The text that UTF-8 writes keep their characters in.
    std::string buffer = std::string(16 * 1024, '\0');
    // Bytes of buffer taken so far, and so the offset of the next line. Cells refer to their
    // characters by offset into the text, so it may go back to 0 only after start has dropped the
    // old cells.
    size_t used = 0;

    // Writes a display line of UTF-8 text from buffer.
    void write_utf8(const std::string& line)
    {
        // Keeps replace from growing buffer, which could move the bytes that earlier writes handed
        // over by pointer. On failure the assertion leaves this function alone: the line goes
        // unwritten and the test runs on, marked as failed.
        ASSERT_LE(used + line.size(), buffer.size());
        // Replaces as many bytes as it puts in, so the size of buffer, and with it the address of
        // its data, stays as it was.
        buffer.replace(used, line.size(), line);
        model_write_utf8(m, buffer.data(), used, line.size());
        used += line.size();
    }

    // Renders everything that changed, in pieces of at most capacity.
    std::string render(size_t capacity = 64 * 1024)
    {
        std::string all;
        std::string piece(capacity, '\0');
        bool finished = false;
        // A piece that leaves finished false has more to follow, so the next call goes on with the
        // same state. The tests that choose a capacity never go below render_min_capacity.
        while (!finished) {
            size_t length = render_changes(m, &state, piece.data(), capacity, &finished);
            all.append(piece.data(), length);
        }
        return all;
    }
};

// Colour numbers as a terminal's palette numbers.
const int palette_of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST_F(RenderTest, should_show_each_byte_as_its_code_page_437_glyph)
{
    start(80, 25);
    // Eight rows of 32, and a ninth so that the last byte does not
    // scroll the window. BEL, BS, LF and CR move the cursor and never
    // reach a cell, so dots stand in for them.
    std::string all;
    // An int counter, because an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; b++)
        all += (b == 7 || b == 8 || b == 10 || b == 13) ? '.' : static_cast<char>(b);
    // With 32 columns the place of a byte follows from its value: 0xC9 is 201, so it lies in
    // column 1 + 201 % 32 = 10 and row 1 + 201 / 32 = 7.
    ASSERT_TRUE(model_set_window(m, 1, 1, 32, 9));
    write(all);
    Emulator screen(80, 25);
    screen.feed(render());
    struct Case {
        int byte;
        unsigned glyph;
    };
    const Case cases[] = {
        {0x00, ' '},    {0x01, 0x263A}, {0x06, 0x2660}, {0x0B, 0x2642}, {0x0E, 0x266B}, {0x1B, 0x2190},
        {0x41, 'A'},    {0x7C, '|'},    {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB0, 0x2591}, {0xC9, 0x2554},
        {0xCD, 0x2550}, {0xBB, 0x2557}, {0xBA, 0x2551}, {0xC8, 0x255A}, {0xBC, 0x255D}, {0xE1, 0x00DF},
        {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen.glyph(1 + c.byte % 32, 1 + c.byte / 32), c.glyph) << "byte " << std::hex << c.byte;
    EXPECT_EQ(screen.bells, 0) << "a stored BEL is a glyph, not a bell";
}

TEST_F(RenderTest, should_show_plain_ascii_stand_ins_when_the_locale_is_not_utf8)
{
    start(80, 25, false);
    // The literal is split after \x1b because a hex escape takes every hex digit that follows, and
    // the A would become part of it.
    write("\xC9\xCD\xBB\xBA\xC4\xB3\xC5\xE1\x01\x7F\x1b""A C\x82 \x91\xA6");
    Emulator screen(80, 25);
    screen.feed(render());
    // One character for each byte written: C9 CD BB BA C4 B3 C5 give +-+|-|+, E1 gives s, and 01,
    // 7F and 1B give a question mark each. The text ends at the last letter although the row has
    // 80 columns, so row_text leaves off the blanks at the end.
    EXPECT_EQ(screen.row_text(1), "+-+|-|+s???A Ce aa");
}

// The plain letter that libunistring's full compatibility decomposition
// (NFKD) begins with, or 0 where it begins with no ASCII letter or the
// character has none. Sharp s and the ligatures AE and ae, which have
// none, read as s, A and a.
char decomposed_letter(ucs4_t code)
{
    if (code == 0xDF || code == 0xC6 || code == 0xE6)
        return code == 0xDF ? 's' : code == 0xC6 ? 'A' : 'a';
    ucs4_t buffer[UC_DECOMPOSITION_MAX_LENGTH];
    size_t length = UC_DECOMPOSITION_MAX_LENGTH;
    // The result lands in buffer if it fits and in malloc'd memory otherwise, which is why the
    // pointer is compared with buffer before it is freed.
    ucs4_t* decomposed = u32_normalize(UNINORM_NFKD, &code, 1, buffer, &length);
    if (decomposed == nullptr)
        return 0;
    ucs4_t first = length > 0 ? decomposed[0] : code;
    if (decomposed != buffer)
        std::free(decomposed);
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // The test against code keeps a plain letter, which decomposes to itself, from counting as
    // decomposed. U+00E9 becomes e and U+0301 and gives e; U+00BD begins with the digit 1 and
    // gives 0.
    return first != code && letter ? static_cast<char>(first) : 0;
}

// Outside a UTF-8 locale each byte's glyph shows as its plain letter
// where its decomposition begins with one, and as before otherwise:
// box lines as + - |, the rest above 0x7E and the controls as ?.
TEST(RenderGlyph, should_show_a_letter_with_marks_as_its_plain_letter_outside_utf8)
{
    int letters = 0;
    for (int b = 0x80; b < 0x100; b++) {
        unsigned char byte = static_cast<unsigned char>(b);
        char out[4];
        ASSERT_EQ(render_glyph(byte, false, out), 1);
        char letter = decomposed_letter(cp437_glyph[byte]);
        // The order of the choices matters: the plain vertical and horizontal lines lie inside the
        // range 0xB3 to 0xDA and must be picked out before the rest of it becomes +. So 0xBA gives
        // |, 0xC9 gives +, and 0xDB, just past the range, gives a question mark.
        char stand_in = byte == 0xB3 || byte == 0xBA ? '|' : byte == 0xC4 || byte == 0xCD ? '-'
                      : byte >= 0xB3 && byte <= 0xDA ? '+' : '?';
        EXPECT_EQ(out[0], letter != 0 ? letter : stand_in) << "byte " << std::hex << b;
        letters += letter != 0;
    }
    for (int b = 0; b < 0x80; b++) {
        char out[4];
        render_glyph(static_cast<unsigned char>(b), false, out);
        char expected = b == 0 ? ' ' : b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?';
        EXPECT_EQ(out[0], expected) << "byte " << std::hex << b;
    }
    EXPECT_EQ(letters, 37) << "the 31 letters with marks, sharp s, AE, ae, the two ordinals and the raised n";
    struct Case {
        unsigned char byte;
        char shown;
    };
    const Case cases[] = {
        {0x82, 'e'}, {0x98, 'y'}, {0xA6, 'a'}, {0xA7, 'o'}, {0xE1, 's'}, {0x92, 'A'}, {0x91, 'a'},
        {0x80, 'C'}, {0xA5, 'N'}, {0x8F, 'A'}, {0xFC, 'n'}, {0x9E, '?'}, {0x9F, '?'}, {0xE0, '?'},
        {0xE6, '?'}, {0xFD, '?'}, {0xAB, '?'}, {0xFF, '?'}, {0xC9, '+'}, {0xBA, '|'}, {0xCD, '-'},
    };
    for (const Case& c : cases) {
        char out[4];
        render_glyph(c.byte, false, out);
        EXPECT_EQ(out[0], c.shown) << "byte " << std::hex << int(c.byte);
    }
}

// The same for the characters of a UTF-8 data file: every character of
// the first plane as the measure shows it, against its decomposition;
// a wide one keeps its two columns.
TEST(RenderUnit, should_show_a_letter_with_marks_as_its_plain_letter_outside_utf8)
{
    int letters = 0;
    for (ucs4_t code = 0x80; code < 0x10000; code++) {
        // Surrogates are not characters and have no well-formed UTF-8 encoding.
        if (code >= 0xD800 && code < 0xE000)
            continue;
        char text[4];
        int length = utf8_encode(static_cast<int32_t>(code), text);
        Utf8Columns line;
        // A fresh measure for each character, so that a combining mark is taken as standing at the
        // start of a line and not as joined to the character tested before it.
        utf8_columns_start(&line);
        Utf8Unit unit = utf8_next_unit(&line, text, static_cast<size_t>(length));
        char out[8];
        int shown = render_unit(unit, false, out);
        // Goes by what the unit shows, not by code, as the two can differ: a C1 control shows as
        // U+FFFD, which has no letter.
        char letter = unit.shown == utf8_shown_nothing ? 0 : decomposed_letter(static_cast<ucs4_t>(unit.shown));
        std::string expected;
        for (int i = 0; i < unit.columns; i++)
            expected += letter == 0 ? '?' : i == 0 ? letter : ' ';
        ASSERT_EQ(std::string(out, static_cast<size_t>(shown)), expected) << "U+" << std::hex << code;
        letters += letter != 0;
    }
    // A floor and not an exact count, since the number follows the library's Unicode data. It
    // shows that the loop did meet letters.
    EXPECT_GT(letters, 800);
    struct Case {
        const char* text;
        const char* ascii;
    };
    // Only the first letter of a decomposition counts, so the ligature U+FB01 shows f and loses
    // its i. The letters in the last row that look as if they had a plain form, U+0153 and U+00F8,
    // have no decomposition and stay question marks.
    const Case cases[] = {
        {"\xC3\xA9", "e"},          {"\xC3\xBF", "y"},          {"\xC2\xAA", "a"},         // é ÿ ª
        {"\xC3\x9F", "s"},          {"\xC3\x86", "A"},          {"\xC3\xA6", "a"},         // ß Æ æ
        {"\xC5\x80", "l"},          {"\xEF\xAC\x81", "f"},      {"\xE1\xB9\xA9", "s"},   // ŀ ﬁ ṩ
        {"\xEF\xBC\xA1", "A "},     {"\xE4\xB8\xAD", "??"},     {"\xCE\xA9", "?"},        // Ａ 中 Ω
        {"\xC5\x93", "?"},          {"\xC3\xB8", "?"},          {"\xC2\xA0", "?"},        // œ ø no-break space
    };
    for (const Case& c : cases) {
        Utf8Columns line;
        utf8_columns_start(&line);
        Utf8Unit unit = utf8_next_unit(&line, c.text, std::strlen(c.text));
        char out[8];
        int length = render_unit(unit, false, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.ascii) << testing::PrintToString(std::string(c.text));
    }
}

// Each unit of UTF-8 text as the terminal is sent it, in a UTF-8 locale
// and outside one.
TEST(RenderUnit, should_send_a_character_as_itself_or_one_question_mark_a_column)
{
    struct Case {
        const char* text;
        const char* utf8;
        const char* ascii;
    };
    const Case cases[] = {
        {"A", "A", "A"},
        {"\x01", "\xE2\x98\xBA", "?"},                       // a control byte's glyph
        {"\xC3\xA9", "\xC3\xA9", "e"},                      // a letter with a mark: its plain letter
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD", "??"},               // wide: a ? for each column
        {"\xF0\x9F\x8D\x80", "\xF0\x9F\x8D\x80", "??"},
        {"\xCC\x81", " \xCC\x81", "?"},                       // a mark on a blank of its own
        {"\xC2\x85", "\xEF\xBF\xBD", "?"},                    // a C1 control
        {"\xED\xA0", "\xEF\xBF\xBD", "?"},                    // an ill-formed part
        {"\xEF\xBB\xBF", "", ""},                              // U+FEFF
    };
    for (const Case& c : cases) {
        for (bool utf8 : {true, false}) {
            Utf8Columns line;
            utf8_columns_start(&line);
            // Takes just the first unit of the text. For the ill-formed bytes that means the first
            // part found, whatever would follow it.
            Utf8Unit unit = utf8_next_unit(&line, c.text, std::strlen(c.text));
            char out[8];
            int length = render_unit(unit, utf8, out);
            EXPECT_EQ(std::string(out, static_cast<size_t>(length)), utf8 ? c.utf8 : c.ascii)
                << testing::PrintToString(std::string(c.text)) << (utf8 ? " in UTF-8" : " in ASCII");
        }
    }
}

TEST_F(RenderTest, should_paint_every_colour_pair_and_blink)
{
    start(80, 25);
    for (int fg = 0; fg < 16; fg++) {
        for (int bg = 0; bg < 8; bg++) {
            // Bit 7 of the text colour asks for blinking, here with the odd colours. Each pair
            // gets a cell of its own: text 5 on background 2 goes to column 3, row 6, and blinks.
            model_set_text_color(m, fg | ((fg & 1) ? 0x80 : 0));
            model_set_text_background(m, bg);
            model_goto_xy(m, 1 + bg, 1 + fg);
            write("x");
        }
    }
    Emulator screen(80, 25);
    screen.feed(render());
    for (int fg = 0; fg < 16; fg++) {
        for (int bg = 0; bg < 8; bg++) {
            // The console's numbers hold blue in bit 0 and red in bit 2, the terminal's palette
            // the other way round: blue is 1 here and 4 there, and 14 becomes 11.
            EXPECT_EQ(screen.foreground(1 + bg, 1 + fg), palette_of[fg]) << fg << " on " << bg;
            EXPECT_EQ(screen.background(1 + bg, 1 + fg), palette_of[bg]) << fg << " on " << bg;
            EXPECT_EQ(screen.blinking(1 + bg, 1 + fg), (fg & 1) != 0) << fg << " on " << bg;
        }
    }
}

TEST_F(RenderTest, should_leave_the_cursor_visible_on_the_console_cursor_with_colours_reset)
{
    start(80, 25);
    model_set_text_color(m, 14);
    model_set_text_background(m, 1);
    ASSERT_TRUE(model_set_window(m, 10, 5, 40, 10));
    write("hello");
    model_goto_xy(m, 3, 4);
    Emulator screen(80, 25);
    screen.feed(render());
    // The position given to model_goto_xy counts from the window's corner: column 10 + 3 - 1 = 12
    // and row 5 + 4 - 1 = 8 on the screen.
    EXPECT_EQ(screen.cursor_x(), 12);
    EXPECT_EQ(screen.cursor_y(), 8);
    EXPECT_TRUE(screen.cursor_visible());
    screen.feed("z");   // text from standard output, say
    // The z lands on the cell under the cursor, and -1 stands for the terminal's default colour. A
    // renderer that left 14 on 1 switched on after hello would colour it.
    EXPECT_EQ(screen.foreground(12, 8), -1);
    EXPECT_EQ(screen.background(12, 8), -1);
}

TEST_F(RenderTest, should_send_nothing_when_nothing_changed)
{
    start(80, 25);
    write("abc");
    render();
    // Empty means no cursor movement and no colour reset either, as even those would disturb
    // output that others have sent in between.
    EXPECT_EQ(render(), "") << "the terminal's cursor may have moved with other output since";
}

TEST_F(RenderTest, should_ring_the_bell_once_for_each_bel)
{
    start(80, 25);
    // The bells have to be counted, not just noted: a single flag for a pending bell would ring
    // once here.
    write("\a\a\a");
    Emulator screen(80, 25);
    screen.feed(render());
    EXPECT_EQ(screen.bells, 3);
}

TEST_F(RenderTest, should_keep_an_escape_byte_from_reaching_the_terminal)
{
    start(40, 5);
    write("keep me");
    model_goto_xy(m, 1, 3);
    write("\x1b[2J\x1b[1;1H\x1b]0;title\a");
    Emulator screen(40, 5);
    screen.feed(render());
    EXPECT_EQ(screen.row_text(1), "keep me");
    EXPECT_EQ(screen.glyph(1, 3), 0x2190u);
    // The offset is in bytes: the arrow that starts the row takes three in UTF-8. The 11 bytes
    // compared are [2J, another arrow of three, and [1;1H.
    EXPECT_EQ(screen.row_text(3).substr(3, 11), "[2J\xE2\x86\x90[1;1H");
}

TEST_F(RenderTest, should_paint_in_the_terminal_s_own_colours_without_colours)
{
    start(40, 5, true, false);
    model_set_text_color(m, 14 | 0x80);
    model_set_text_background(m, 3);
    ASSERT_TRUE(model_set_window(m, 5, 2, 20, 4));
    // Gives every cell of the window the model's colours, blanks included, so the loops below look
    // at painted cells and not at untouched ones.
    model_clear_window(m);
    write("\xC9\xCD text");
    Emulator screen(40, 5);
    screen.feed("\x1b[31;44m");   // left in colour by whatever ran before
    std::string painted = render();
    screen.feed(painted);
    for (int y = 2; y <= 4; y++) {
        for (int x = 5; x <= 20; x++) {
            EXPECT_EQ(screen.foreground(x, y), -1) << x << "," << y;
            EXPECT_EQ(screen.background(x, y), -1) << x << "," << y;
            EXPECT_FALSE(screen.blinking(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.glyph(5, 2), 0x2554u);
    // Columns 1 to 4 lie left of the window and are blank, one byte each, so the window's text
    // starts at byte 4.
    EXPECT_EQ(screen.row_text(2).substr(4), "\xe2\x95\x94\xe2\x95\x90 text");
    EXPECT_EQ(sgr_parameters(painted), std::vector<std::string>{"0"}) << "SGR 0 once, and no other";
}

// The emulator's cells must match the model's, glyph and colours, after
// any mix of operations, rendered in pieces of any size.
TEST_F(RenderTest, should_make_the_terminal_match_the_model_after_any_operations)
{
    std::mt19937 random(11);
    for (int run = 0; run < 40; run++) {
        int width = 1 + random() % 120;
        int height = 1 + random() % 40;
        start(width, height);
        Emulator screen(width, height);
        size_t capacity = render_min_capacity + random() % 4000;
        for (int step = 0; step < 30; step++) {
            switch (random() % 6) {
            case 0: {
                int left = 1 + random() % width;
                int top = 1 + random() % height;
                // The right edge falls between left and width, so the window is valid: with width
                // 80 and left 10 the remainder is 0 to 70 and the edge 10 to 80. The bottom edge
                // is drawn likewise.
                model_set_window(m, left, top, left + random() % (width - left + 1), top + random() % (height - top + 1));
                break;
            }
            case 1:
                model_clear_window(m);
                break;
            case 2:
                model_set_text_color(m, static_cast<int>(random() % 256));
                model_set_text_background(m, static_cast<int>(random() % 16));
                break;
            case 3:
                // Drawn from the whole screen, so with a smaller window some of these positions
                // lie outside it.
                model_goto_xy(m, 1 + random() % width, 1 + random() % height);
                break;
            // Takes the draws 4 and 5, so writing is twice as likely as any other step. About two
            // bytes in three are lower-case letters; the others can be any value, control bytes
            // included.
            default: {
                std::string bytes;
                for (int i = random() % 400; i > 0; i--)
                    bytes += static_cast<char>(random() % 3 ? 'a' + random() % 26 : random());
                write(bytes);
            }
            }
            if (random() % 3 == 0)
                screen.feed(render(capacity));
        }
        // The last steps may not have been rendered, and the comparison needs a screen that is up
        // to date.
        screen.feed(render(capacity));
        for (int y = 1; y <= height; y++) {
            for (int x = 1; x <= width; x++) {
                const ConsoleCell& cell = m->cells[y - 1][x - 1];
                char glyph[4];
                int length = render_glyph(cell.ch, true, glyph);
                // Turns the UTF-8 bytes back into a code point, as the emulator reports glyphs by
                // number. 0xC9 is sent as E2 95 94: 2 << 12, 0x15 << 6 and 0x14 make 0x2554.
                unsigned expected = static_cast<unsigned char>(glyph[0]);
                if (length == 2)
                    expected = ((expected & 0x1F) << 6) | (glyph[1] & 0x3F);
                if (length == 3)
                    expected = ((expected & 0x0F) << 12) | ((glyph[1] & 0x3F) << 6) | (glyph[2] & 0x3F);
                // With colours on, a painted cell has a palette colour, so -1 marks a cell the
                // renderer never sent. That is allowed only where the model still holds its first
                // blank.
                bool written = screen.foreground(x, y) != -1;
                if (!written) {
                    ASSERT_EQ(cell.attr, 0x07) << "an unwritten cell is still the start-up blank";
                    ASSERT_EQ(cell.ch, ' ');
                    continue;
                }
                ASSERT_EQ(screen.glyph(x, y), expected) << "run " << run << " cell " << x << "," << y;
                // The low four bits are the text colour, the next three the background and the top
                // one blinking: 0x9E is 14 on 1, blinking, which the terminal shows as palette 11
                // on 4.
                ASSERT_EQ(screen.foreground(x, y), palette_of[cell.attr & 15]) << "run " << run;
                ASSERT_EQ(screen.background(x, y), palette_of[(cell.attr >> 4) & 7]) << "run " << run;
                ASSERT_EQ(screen.blinking(x, y), (cell.attr & 0x80) != 0) << "run " << run;
            }
        }
        ASSERT_EQ(screen.cursor_x(), m->x) << "run " << run;
        ASSERT_EQ(screen.cursor_y(), m->y) << "run " << run;
    }
}

// Golden rows: what a terminal shows of UTF-8 text, each character
// whole in its cells.
TEST_F(RenderTest, should_paint_each_character_of_utf8_text_whole_in_its_cells)
{
    struct Case {
        const char* what;
        const char* line;
        std::vector<std::string> cells;   // from column 1; "" for a wide one's right half
    };
    const Case cases[] = {
        {"Chinese", "\xE5\xAD\xA6\xE8\x80\x8C|", {"\xE5\xAD\xA6", "", "\xE8\x80\x8C", "", "|"}},
        {"Japanese", "\xE3\x81\x93\xE3\x82\x8C\xEF\xBD\xA1", {"\xE3\x81\x93", "", "\xE3\x82\x8C", "", "\xEF\xBD\xA1"}},
        {"Russian", "\xD0\x9C\xD0\xB8\xD1\x80!", {"\xD0\x9C", "\xD0\xB8", "\xD1\x80", "!"}},
        {"Greek", "\xCE\xA6\xCF\x8E\xCF\x82.", {"\xCE\xA6", "\xCF\x8E", "\xCF\x82", "."}},
        {"an emoji", "\xF0\x9F\x98\x80x", {"\xF0\x9F\x98\x80", "", "x"}},
        {"an accent after a letter", "Cafe\xCC\x81!", {"C", "a", "f", "e\xCC\x81", "!"}},
        {"an accent at the line's start", "\xCC\x81x", {" \xCC\x81", "x"}},
        {"U+FFFD for ill-formed bytes and C1 controls", "\xFF\xC2\x9B" "2J",
         {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "2", "J"}},
        {"control bytes as glyphs", "\x1b\x01", {"\xE2\x86\x90", "\xE2\x98\xBA"}},
    };
    for (const Case& c : cases) {
        start(40, 5);
        used = 0;
        model_goto_xy(m, 1, 2);
        write_utf8(c.line);
        Emulator screen(40, 5);
        screen.feed(render());
        for (size_t i = 0; i < c.cells.size(); i++) {
            int x = 1 + static_cast<int>(i);
            EXPECT_EQ(screen.cell_text(x, 2), c.cells[i]) << c.what << ", column " << x;
            // An empty next entry marks this column as the left half of a wide character. The
            // Chinese row expects widths 2, 1, 2, 1, 1: the right half itself counts as 1.
            bool wide = i + 1 < c.cells.size() && c.cells[i + 1].empty();
            EXPECT_EQ(screen.width(x, 2), wide ? 2 : 1) << c.what << ", column " << x;
        }
        // The column after the text must still be blank, which catches a character that spilled
        // over.
        EXPECT_EQ(screen.cell_text(1 + static_cast<int>(c.cells.size()), 2), " ") << c.what;
        EXPECT_EQ(screen.cursor_x(), m->x) << c.what;
    }
}

// The terminal's width tables are not ours: libvterm draws U+2764 with
// U+FE0F one column wide, where most terminals draw two, and U+4DC0 two
// where its width is one. The cells after each still lie where the
// console put them, and nothing that was on the screen before shows
// through.
TEST_F(RenderTest, should_place_the_cell_after_a_character_where_the_console_put_it)
{
    struct Case {
        const char* what;
        const char* line;
        int after;   // the column of the x after the character
    };
    const Case cases[] = {
        {"drawn narrower than counted", "\xE2\x9D\xA4\xEF\xB8\x8Fx|", 3},
        {"drawn wider than counted", "\xE4\xB7\x80x|", 2},
        {"a wide one drawn as counted", "\xE4\xB8\xADx|", 3},
    };
    for (const Case& c : cases) {
        start(20, 3);
        used = 0;
        Emulator screen(20, 3);
        // Fills the row behind the model's back, so that a column the renderer skips shows up as a
        // leftover #.
        screen.feed("\x1b[2;1H####################");
        model_goto_xy(m, 1, 2);
        write_utf8(c.line);
        screen.feed(render());
        EXPECT_EQ(screen.cell_text(c.after, 2), "x") << c.what << framed(screen.screen_text());
        EXPECT_EQ(screen.cell_text(c.after + 1, 2), "|") << c.what;
        for (int x = 2; x < c.after; x++) {
            std::string shown = screen.cell_text(x, 2);
            EXPECT_TRUE(shown == " " || shown.empty()) << c.what << ", column " << x << ": " << shown;
        }
        // The model wrote nothing past the bar, so the old # must survive there; erasing to the
        // end of the line would fail here.
        EXPECT_EQ(screen.cell_text(c.after + 2, 2), "#") << c.what;
    }
}

TEST_F(RenderTest, should_show_one_question_mark_a_column_outside_a_utf8_locale)
{
    start(40, 5, false);
    write_utf8("\xE4\xB8\xAD\xD0\x9C" "e\xCC\x81\xCC\x81\xE2\x9D\xA4\xEF\xB8\x8F|");
    model_goto_xy(m, 1, 2);
    // The mark comes first in its line with no letter before it, so it takes a column of its own
    // and shows as a question mark.
    write_utf8("\xCC\x81" "x");
    Emulator screen(40, 5);
    std::string painted = render();
    screen.feed(painted);
    EXPECT_EQ(screen.row_text(1).substr(0, 2), "??");
    // In ASCII a column is a byte, so index 3 is column 4: the wide character takes two columns
    // and the Cyrillic letter one. Both accents add no column to the e, and the heart with its
    // selector takes two.
    EXPECT_EQ(screen.row_text(1).substr(3), "e??|") << "the accented e shows its letter";
    EXPECT_EQ(screen.row_text(2), "?x");
    // Unsigned, because where char is signed a byte above 0x7F would be negative and pass the
    // comparison.
    for (unsigned char byte : painted)
        EXPECT_LT(byte, 0x80) << "nothing but ASCII reaches the terminal";
}

// A wide character's right half marked alone, as a repaint of part of
// the screen marks it, is painted with its left half.
TEST_F(RenderTest, should_paint_a_wide_character_whole_when_only_its_right_half_is_marked)
{
    start(20, 3);
    write_utf8("a\xE4\xB8\xAD" "b");
    Emulator screen(20, 3);
    screen.feed(render());
    screen.feed("\x1b[1;1H\x1b[2K");   // the screen lost, say, to another program
    // The array counts from 0 and the dirty rows from 1: this is row 1, column 3, the right half
    // of the character that starts in column 2.
    m->dirty[0][2] = true;
    m->dirty_top = m->dirty_bottom = 1;
    screen.feed(render());
    EXPECT_EQ(screen.cell_text(2, 1), "\xE4\xB8\xAD");
    EXPECT_EQ(screen.width(2, 1), 2);
}

// The emulator's cells must match the model's after any mix of bytes
// and UTF-8 text, rendered in pieces of any size. The characters are
// those whose widths libvterm and the console agree on.
TEST_F(RenderTest, should_make_the_terminal_match_the_model_after_utf8_text)
{
    // Parts can join into something else: \xC9 followed by \x80 is the well-formed U+0240, while
    // either alone is ill-formed.
    const char* parts[] = {"a", "\r", "\n", "\b", "\x01", "\xC3\xA9", "\xD0\x96", "\xE4\xB8\xAD", "\xE3\x81\x82",
                           "\xF0\x9F\x98\x80", "\xCC\x81", "\xEF\xBB\xBF", "\xC2\x85", "\x80", "\xFF", "\xC9"};
    std::mt19937 random(2424);
    for (int run = 0; run < 60; run++) {
        int width = 1 + random() % 60;
        int height = 1 + random() % 20;
        start(width, height);
        // A run needs at most 20 lines of 29 parts of 4 bytes, 2320 in all, so buffer cannot run
        // out before the next reset.
        used = 0;
        Emulator screen(width, height);
        size_t capacity = render_min_capacity + random() % 2000;
        for (int step = 0; step < 20; step++) {
            int left = 1 + random() % width;
            int top = 1 + random() % height;
            model_set_window(m, left, top, left + random() % (width - left + 1), top + random() % (height - top + 1));
            model_set_text_color(m, static_cast<int>(random() % 16));
            std::string line;
            for (int i = random() % 30; i > 0; i--)
                line += parts[random() % (sizeof parts / sizeof parts[0])];
            // The same bytes sent as plain bytes fill a cell each, so both kinds of cell meet and
            // overwrite one another in a run.
            if (random() % 4 == 0)
                write(line);
            else
                write_utf8(line);
            if (random() % 3 == 0)
                screen.feed(render(capacity));
        }
        screen.feed(render(capacity));
        for (int y = 1; y <= height; y++) {
            for (int x = 1; x <= width; x++) {
                const ConsoleCell& cell = m->cells[y - 1][x - 1];
                if (screen.foreground(x, y) == -1) {
                    ASSERT_EQ(cell.attr, 0x07) << "an unwritten cell is still the start-up blank";
                    ASSERT_EQ(cell.kind, cell_byte);
                    ASSERT_EQ(cell.ch, ' ');
                    continue;
                }
                // Stays empty for a cell of none of the kinds below, as the right half of a wide
                // character has no text of its own.
                std::string expected;
                char glyph[64];
                if (cell.kind == cell_byte) {
                    expected.assign(glyph, static_cast<size_t>(render_glyph(cell.ch, true, glyph)));
                } else if (cell.kind == cell_char || cell.kind == cell_wide) {
                    Utf8Columns line;
                    utf8_columns_start(&line);
                    // A cell may hold a character and the marks on it, so its text is measured
                    // again from a fresh start, unit by unit, until its length is used up.
                    for (size_t at = 0; at < cell.length;) {
                        Utf8Unit unit = utf8_next_unit(&line, m->text + cell.offset + at, cell.length - at);
                        expected.append(glyph, static_cast<size_t>(render_unit(unit, true, glyph)));
                        at += static_cast<size_t>(unit.length);
                    }
                } else if (cell.kind == cell_squeezed) {
                    expected = "\xEF\xBF\xBD";
                }
                ASSERT_EQ(screen.cell_text(x, y), expected) << "run " << run << " cell " << x << "," << y
                                                            << framed(screen.screen_text());
                ASSERT_EQ(screen.width(x, y), cell.kind == cell_wide ? 2 : 1) << "run " << run << " cell " << x << "," << y;
                ASSERT_EQ(screen.foreground(x, y), palette_of[cell.attr & 15]) << "run " << run << " cell " << x << "," << y;
            }
        }
        ASSERT_EQ(screen.cursor_x(), m->x) << "run " << run;
        ASSERT_EQ(screen.cursor_y(), m->y) << "run " << run;
    }
}

} // namespace
