/*
 * Drives the console model, a screen of cells held in memory, through its functions and reads its
 * fields directly to check cells, cursor, attribute and window. The fixture gives each test a
 * fresh 80 x 25 model, with helpers that write to it and read rows back as strings. A cell of
 * UTF-8 text holds no characters but an offset and a length into the text last written, so that
 * text has to stay in place while its cells are read. Screen coordinates count from 1, the arrays
 * from 0. Two tests write random input and check rules that must hold after any of it.
 */
#include "console/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

struct ModelTest : testing::Test {
    // The tests set up screens of up to 255 x 255 cells in this one object, so it lives on the
    // heap rather than in a stack frame.
    std::unique_ptr<ConsoleModel> owned = std::make_unique<ConsoleModel>();
    ConsoleModel* m = owned.get();

    // Runs before each test, and the loops over cases call it again to undo the case before. It
    // resets the model but not buffer, which the loops that write UTF-8 clear themselves.
    void SetUp() override { model_init(m, 80, 25, 1, 1); }

    void write(const std::string& bytes)
    {
        model_write(m, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    // The characters of row y from column x on.
    std::string text(int x, int y, int count) const
    {
        // Reads the stored byte alone and ignores the kind of the cell, so it suits rows written
        // as bytes; cells() is the one for UTF-8 text.
        std::string out;
        for (int i = 0; i < count; i++)
            out += static_cast<char>(m->cells[y - 1][x - 1 + i].ch);
        return out;
    }

    // The text buffer that UTF-8 writes keep their characters in.
    std::string buffer;

    // Writes a display line of UTF-8 text from buffer, which it joins.
    void write_utf8(const std::string& line)
    {
        size_t start = buffer.size();
        // If buffer moved as it grew, the model would take the next line for a different text and
        // blank the characters it already shows. With the room reserved, data() stays the same
        // through all the writes of a test, and clear() keeps it too.
        buffer.reserve(16 * 1024);   // stays where it is for the test
        ASSERT_LE(start + line.size(), buffer.capacity());
        buffer += line;
        // Passes the start of the whole buffer and the place of the line in it, so the offsets in
        // the cells count from the start of the buffer and lines written earlier stay readable.
        model_write_utf8(m, buffer.data(), start, line.size());
    }

    // Row y from column x on, a cell at a time: a byte as itself, a
    // character's bytes in brackets, [..]> for a wide one and its right
    // half, <..> for a squeezed one, and # for a right half without its
    // left.
    std::string cells(int x, int y, int count) const
    {
        std::string out;
        for (int i = 0; i < count; i++) {
            const ConsoleCell& c = m->cells[y - 1][x - 1 + i];
            // Without a text the pointer is null and no string may be built from it; byte cells
            // can still be shown then.
            std::string bytes = m->text ? std::string(m->text + c.offset, c.length) : "";
            switch (c.kind) {
            case cell_byte:
                out += static_cast<char>(c.ch);
                break;
            case cell_char:
                out += "[" + bytes + "]";
                break;
            case cell_wide:
                out += "[" + bytes + "]";
                break;
            case cell_wide_right:
                // The cell shown is at index x + i - 1, so its left neighbour is at x + i - 2. The
                // test for x + i > 1 keeps column 1 from reading in front of the row.
                out += x + i > 1 && m->cells[y - 1][x + i - 2].kind == cell_wide ? ">" : "#";
                break;
            default:
                out += "<" + bytes + ">";
            }
        }
        return out;
    }

    // Sets the cells directly, past the model's own functions, so the cursor, the window and the
    // current attribute stay as they were. Giving them the byte kind also removes any halves of
    // wide characters.
    void fill_screen(char ch)
    {
        for (int y = 1; y <= m->height; y++) {
            for (int x = 1; x <= m->width; x++)
                m->cells[y - 1][x - 1] = ConsoleCell{static_cast<unsigned char>(ch), 0x07, cell_byte, 0, 0};
        }
    }
};

TEST_F(ModelTest, should_store_each_byte_with_the_current_attribute_and_move_right)
{
    model_set_text_color(m, 14);
    model_set_text_background(m, 3);
    // The count of 3 is needed: without it the string would end at the zero byte. The attribute is
    // the background in the high four bits and the text colour in the low ones, here 3 << 4 | 14 =
    // 0x3E.
    write(std::string("ab\0", 3));
    EXPECT_EQ(text(1, 1, 2), "ab");
    EXPECT_EQ(m->cells[0][2].ch, 0) << "byte 0 is stored like any other byte";
    EXPECT_EQ(m->cells[0][0].attr, 0x3E);
    EXPECT_EQ(m->x, 4);
    EXPECT_EQ(m->y, 1);
}

TEST_F(ModelTest, should_move_for_control_bytes_without_storing_them)
{
    ASSERT_TRUE(model_set_window(m, 10, 5, 30, 15));
    // The three letters leave the cursor in column 13, two BS take it back to 11, and X replaces
    // the b there while the c stays.
    write("abc\b\bX");
    EXPECT_EQ(text(10, 5, 3), "aXc") << "BS moves left and erases nothing";
    write("\r\b");
    EXPECT_EQ(m->x, 10) << "BS at the window's left column stays";
    write("\n\n");
    EXPECT_EQ(m->x, 10);
    EXPECT_EQ(m->y, 7) << "LF moves down in the same column";
    model_goto_xy(m, 5, 1);
    write("\r");
    EXPECT_EQ(m->x, 10) << "CR goes to the window's left column";
    write("\a\a");
    EXPECT_EQ(m->bells, 2);
    EXPECT_EQ(text(10, 7, 1), " ") << "BEL stores nothing";
}

TEST_F(ModelTest, should_wrap_past_the_right_column_and_scroll_only_the_window)
{
    fill_screen('x');
    ASSERT_TRUE(model_set_window(m, 5, 3, 8, 4));
    // Set after the fill, so that a row blanked by scrolling (0x17) can be told from the filled
    // cells (0x07).
    model_set_text_background(m, 1);
    write("abcdefgh");   // fills both rows of the 4-column window
    // abcd fills row 3 and efgh row 4. The wrap comes with the h itself and not with the next
    // byte, so the window has already scrolled: efgh is in row 3 and row 4 is blank.
    EXPECT_EQ(text(5, 3, 4), "efgh") << "the last byte wrapped below the window, so it scrolled";
    EXPECT_EQ(text(5, 4, 4), "    ");
    EXPECT_EQ(m->cells[3][4].attr, 0x17) << "the new row is blank in the current attribute";
    EXPECT_EQ(m->x, 5);
    EXPECT_EQ(m->y, 4);
    EXPECT_EQ(text(1, 3, 4), "xxxx");
    EXPECT_EQ(text(9, 3, 4), "xxxx");
    EXPECT_EQ(text(1, 2, 12), "xxxxxxxxxxxx");
    EXPECT_EQ(text(1, 5, 12), "xxxxxxxxxxxx");
}

TEST_F(ModelTest, should_scroll_on_a_line_feed_in_the_bottom_row)
{
    ASSERT_TRUE(model_set_window(m, 1, 1, 80, 2));
    // LF keeps the column, so each line needs its CR as well. The second LF comes in the bottom
    // row of the two and pushes the first line out.
    write("top\r\nmid\r\nlow");
    EXPECT_EQ(text(1, 1, 3), "mid");
    EXPECT_EQ(text(1, 2, 3), "low");
}

TEST_F(ModelTest, should_refuse_a_window_that_leaves_the_screen)
{
    struct Case {
        int left, top, right, bottom;
        bool accepted;
    };
    // A window of a single cell is accepted. The edges are inclusive, so 80 and 25 still fit and
    // 81 and 26 do not, and a right or bottom edge before its opposite is refused.
    const Case cases[] = {
        {1, 1, 80, 25, true},  {40, 12, 40, 12, true}, {0, 1, 80, 25, false}, {1, 0, 80, 25, false},
        {1, 1, 81, 25, false}, {1, 1, 80, 26, false},  {10, 1, 9, 25, false}, {1, 10, 80, 9, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Moves the cursor off the corner, so that a refused window that moved it anyway would
        // show.
        model_goto_xy(m, 7, 7);
        EXPECT_EQ(model_set_window(m, c.left, c.top, c.right, c.bottom), c.accepted)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        if (c.accepted) {
            EXPECT_EQ(m->x, c.left);
            EXPECT_EQ(m->y, c.top);
        } else {
            EXPECT_EQ(m->right, 80);
            EXPECT_EQ(m->x, 7) << "a refused window changes nothing";
        }
    }
}

TEST_F(ModelTest, should_place_and_report_the_cursor_relative_to_the_window)
{
    ASSERT_TRUE(model_set_window(m, 21, 6, 40, 10));
    model_goto_xy(m, 4, 2);
    // The window's first cell is 1,1, so column 4 is 21 + 4 - 1 = 24 and row 2 is 6 + 2 - 1 = 7.
    EXPECT_EQ(m->x, 24);
    EXPECT_EQ(m->y, 7);
    EXPECT_EQ(model_where_x(m), 4);
    EXPECT_EQ(model_where_y(m), 2);
    // The window is 20 columns by 5 rows, so 21 and 6 are the first values past it. 2147483647 is
    // the largest int: adding the window's left edge to it before checking the range would
    // overflow.
    const int outside[][2] = {{0, 1}, {1, 0}, {21, 1}, {1, 6}, {-5, 2}, {2147483647, 1}};
    for (const auto& target : outside) {
        model_goto_xy(m, target[0], target[1]);
        EXPECT_EQ(model_where_x(m), 4) << target[0] << "," << target[1] << " is ignored";
        EXPECT_EQ(model_where_y(m), 2);
    }
}

TEST_F(ModelTest, should_combine_colours_into_the_attribute_bit_by_bit)
{
    struct Case {
        unsigned char before;
        bool background;
        int color;
        unsigned char after;
    };
    // A text colour replaces the low four bits and bit 7 and keeps the background: 0x9F with 0x70
    // keeps 0x10 and adds nothing. A background uses three bits of its number and keeps the rest:
    // 0x3E with 15 gives 0x7E, and 0x7E with 8 gives 0x0E.
    const Case cases[] = {
        {0x07, false, 14, 0x0E},   {0x0E, true, 3, 0x3E},     {0x3E, true, 15, 0x7E},
        {0x7E, true, 8, 0x0E},     {0x17, false, 0x9F, 0x9F}, {0x9F, false, 0x70, 0x10},
        {0x9F, true, 0, 0x8F},
    };
    for (const Case& c : cases) {
        m->attr = c.before;
        if (c.background)
            model_set_text_background(m, c.color);
        else
            model_set_text_color(m, c.color);
        EXPECT_EQ(m->attr, c.after) << std::hex << int(c.before) << (c.background ? " bg " : " fg ") << c.color;
    }
}

TEST_F(ModelTest, should_clear_only_the_window_and_home_the_cursor)
{
    fill_screen('x');
    ASSERT_TRUE(model_set_window(m, 3, 2, 5, 3));
    model_set_text_background(m, 4);
    // Leaves the home position, so that the cursor's return to column 3, row 2 is the work of the
    // clear.
    model_goto_xy(m, 2, 2);
    model_clear_window(m);
    EXPECT_EQ(text(2, 2, 5), "x   x");
    EXPECT_EQ(text(2, 3, 5), "x   x");
    EXPECT_EQ(text(3, 1, 3), "xxx");
    EXPECT_EQ(text(3, 4, 3), "xxx");
    EXPECT_EQ(m->cells[1][2].attr, 0x47);
    EXPECT_EQ(m->x, 3);
    EXPECT_EQ(m->y, 2);
}

// What the window writes: texts and single bytes, a percent sign and a
// zero byte among them, all as they stand.
TEST_F(ModelTest, should_write_text_and_single_bytes_as_they_stand)
{
    write("Monday's T");
    // Each write goes on where the last one stopped: the ten characters before it put this byte in
    // column 11, and the next text starts in column 12.
    write(std::string(1, '\0'));
    write("|42%");
    EXPECT_EQ(text(1, 1, 10), "Monday's T");
    EXPECT_EQ(m->cells[0][10].ch, 0) << "a byte 0 is stored as 0";
    EXPECT_EQ(text(12, 1, 4), "|42%");
    model_goto_xy(m, 1, 2);
    write("%q and %");
    EXPECT_EQ(text(1, 2, 8), "%q and %") << "a percent sign is no conversion";
}

TEST_F(ModelTest, should_never_change_a_cell_outside_the_window_whatever_is_written)
{
    std::mt19937 random(7);
    for (int run = 0; run < 300; run++) {
        model_init(m, 1 + random() % 255, 1 + random() % 255, 1 + random() % 255, 1 + random() % 255);
        fill_screen('#');
        // Left is any column of the screen and right lies between it and the last column, with top
        // and bottom drawn in the same way, so the window is valid on a screen of any size, down
        // to one cell.
        int left = 1 + random() % m->width;
        int right = left + random() % (m->width - left + 1);
        int top = 1 + random() % m->height;
        int bottom = top + random() % (m->height - top + 1);
        ASSERT_TRUE(model_set_window(m, left, top, right, bottom));
        std::string bytes;
        int count = random() % 3000;
        for (int i = 0; i < count; i++) {
            // Mostly the bytes with a meaning of their own.
            static const char special[] = {7, 8, 10, 13, 0, 'a'};
            // Half of the bytes come from the six in special, so that wraps, scrolls and moves at
            // the window's edges come up often; the other half can be any value.
            bytes += random() % 2 ? special[random() % 6] : static_cast<char>(random());
        }
        write(bytes);
        ASSERT_GE(m->x, left);
        ASSERT_LE(m->x, right);
        ASSERT_GE(m->y, top);
        ASSERT_LE(m->y, bottom);
        for (int y = 1; y <= m->height; y++) {
            for (int x = 1; x <= m->width; x++) {
                if (x < left || x > right || y < top || y > bottom) {
                    ASSERT_EQ(m->cells[y - 1][x - 1].ch, '#') << "run " << run << " cell " << x << "," << y;
                }
            }
        }
    }
}

// UTF-8 text: each character in the cells of the columns it counts,
// with the zero-width ones that join it.
TEST_F(ModelTest, should_put_each_character_of_utf8_text_into_the_cells_of_its_columns)
{
    // x is also the number of cells compared. The last of them is the blank under the cursor,
    // which shows that the text spilled no further than its columns.
    struct Case {
        const char* line;
        const char* cells;   // from column 1
        int x;               // the cursor after it
    };
    // U+FE0F arrives after the heart and makes it two columns wide, so both end up in one wide
    // cell. U+FEFF takes no column, but between a letter and its mark its bytes stay in the
    // letter's cell. C2 85, FF and the cut E4 B8 are two, one and two bytes long and take one cell
    // each.
    const Case cases[] = {
        {"ab", "ab ", 3},                                                    // ASCII as bytes
        {"\xD0\xA0\xD1\x83", "[\xD0\xA0][\xD1\x83] ", 3},                // Ру
        {"\xCE\xB1\xCE\xB2", "[\xCE\xB1][\xCE\xB2] ", 3},                // αβ
        {"\xE4\xB8\xAD\xE6\x96\x87", "[\xE4\xB8\xAD]>[\xE6\x96\x87]> ", 5}, // 中文, two cells each
        {"\xE3\x81\x82" "a", "[\xE3\x81\x82]>a ", 4},                     // あ
        {"e\xCC\x81x", "[e\xCC\x81]x ", 3},                                // a mark joins its letter
        {"\xCC\x81x", "[\xCC\x81]x ", 3},                                  // at the start: a cell of its own
        {"a\r\xCC\x81", "[\xCC\x81] ", 2},                                 // after CR too, over the a
        {"\xE2\x9D\xA4\xEF\xB8\x8Fx", "[\xE2\x9D\xA4\xEF\xB8\x8F]>x ", 4},  // ❤ and U+FE0F: two columns
        {"\xF0\x9F\x98\x80\xEF\xB8\x8F", "[\xF0\x9F\x98\x80\xEF\xB8\x8F]> ", 3},
        {"\xEF\xBB\xBFx", "x ", 2},                                          // U+FEFF at the start: nothing
        {"a\xEF\xBB\xBF\xCC\x81", "[a\xEF\xBB\xBF\xCC\x81] ", 2},          // ... and passed over
        {"\xC2\x85\xFF\xE4\xB8", "[\xC2\x85][\xFF][\xE4\xB8] ", 4},        // U+FFFD cases, one cell each
        {"\x01\x7F|", "\x01\x7F| ", 4},                                       // control bytes as bytes
    };
    for (const Case& c : cases) {
        SetUp();
        buffer.clear();
        write_utf8(c.line);
        std::string expected = c.cells;
        EXPECT_EQ(cells(1, 1, c.x), expected) << testing::PrintToString(std::string(c.line));
        EXPECT_EQ(m->x, c.x) << testing::PrintToString(std::string(c.line));
        EXPECT_EQ(m->y, 1) << testing::PrintToString(std::string(c.line));
    }
}

TEST_F(ModelTest, should_keep_where_each_character_lies_in_the_text)
{
    write_utf8("x|\xE4\xB8\xAD\xCC\x81");
    // x and | are bytes 0 and 1, so the wide character starts at offset 2; its three bytes and the
    // two of the mark make the length of 5.
    const ConsoleCell& wide = m->cells[0][2];
    EXPECT_EQ(wide.kind, cell_wide);
    EXPECT_EQ(wide.offset, 2);
    EXPECT_EQ(wide.length, 5) << "the character and the mark that joins it";
    EXPECT_EQ(m->text, buffer.data());
    // A display line from the middle of the text, from its start.
    model_goto_xy(m, 1, 2);
    // Offset 4 is the last byte of the wide character. The reading starts there without looking
    // back, so this byte stands alone and the mark after it joins it.
    model_write_utf8(m, buffer.data(), 4, 3);
    EXPECT_EQ(cells(1, 2, 2), "[\xAD\xCC\x81] ") << "a lone continuation byte, and the mark joined to its U+FFFD";
}

TEST_F(ModelTest, should_move_a_wide_character_whole_to_the_next_row_at_the_right_column)
{
    // In this test a # in the expected strings is a cell of this fill, not half of a wide
    // character.
    fill_screen('#');
    ASSERT_TRUE(model_set_window(m, 1, 1, 5, 3));
    // The four letters leave one free column in the row of five, too few for a character of two.
    // It goes to row 2 as a whole and leaves the cursor in column 3.
    write_utf8("abcd\xE4\xB8\xAD");
    EXPECT_EQ(cells(1, 1, 6), "abcd##") << "the last column is left as it was";
    EXPECT_EQ(cells(1, 2, 3), "[\xE4\xB8\xAD]>#");
    EXPECT_EQ(m->x, 3);
    EXPECT_EQ(m->y, 2);

    // In the bottom row the window scrolls first.
    model_goto_xy(m, 5, 3);
    write_utf8("\xE6\x96\x87");
    EXPECT_EQ(cells(1, 2, 5), "####"
                              "#") << "row 3 moved up";
    EXPECT_EQ(cells(1, 3, 3), "[\xE6\x96\x87]> ");

    // A window one column wide can hold no wide character: U+FFFD stands
    // in for it.
    ASSERT_TRUE(model_set_window(m, 10, 5, 10, 7));
    write_utf8("\xE4\xB8\xADz");
    // The squeezed character keeps its own bytes though it has one column. That fills the row, so
    // the z wraps to row 6.
    EXPECT_EQ(cells(10, 5, 1), "<\xE4\xB8\xAD>");
    EXPECT_EQ(cells(10, 6, 1), "z");
}

// Overwriting either half of a wide character blanks its other half,
// in the attribute it had, whatever overwrites it.
TEST_F(ModelTest, should_blank_the_other_half_of_a_wide_character_that_is_overwritten)
{
    const std::string wide = "\xE4\xB8\xAD";
    struct Case {
        const char* what;
        int column;   // where the write goes; the wide character is at 3 and 4
        std::string line;
        bool utf8;
        const char* cells;   // columns 1 to 5
        int blanked;         // the half that was blanked; 0: none
    };
    // The line a, b, wide, f puts f in column 5. The fourth case writes a second wide character at
    // column 4, which also covers the f, while column 3 loses its right half and turns blank. The
    // last case starts a new line of text, so its mark has no letter to join and takes column 3
    // itself.
    const Case cases[] = {
        {"a byte over the left half", 3, "z", false, "abz f", 4},
        {"a byte over the right half", 4, "z", false, "ab zf", 3},
        {"a character over the right half", 4, "\xCE\xB1", true, "ab [\xCE\xB1]f", 3},
        {"a wide character over the right half", 4, wide, true, "ab [\xE4\xB8\xAD]>", 3},
        {"a wide character over both halves", 3, wide, true, "ab[\xE4\xB8\xAD]>f", 0},
        {"a mark of its own over the left half", 3, "\xCC\x81", true, "ab[\xCC\x81] f", 4},
    };
    for (const Case& c : cases) {
        SetUp();
        buffer.clear();
        model_set_text_color(m, 2);
        write_utf8("ab" + wide + "f");
        // The second write has a colour of its own, so a blanked half that still has 0x02 was not
        // given the attribute of what overwrote its neighbour.
        model_set_text_color(m, 5);
        model_goto_xy(m, c.column, 1);
        if (c.utf8)
            write_utf8(c.line);
        else
            write(c.line);
        EXPECT_EQ(cells(1, 1, 5), std::string(c.cells)) << c.what;
        if (c.blanked > 0) {
            EXPECT_EQ(m->cells[0][c.blanked - 1].attr, 0x02) << c.what << ": the blanked half keeps its colour";
            EXPECT_TRUE(m->dirty[0][c.blanked - 1]) << c.what;
        }
    }
}

TEST_F(ModelTest, should_blank_a_wide_character_that_the_window_s_edge_cuts_when_it_clears_or_scrolls)
{
    const std::string wide = "\xE4\xB8\xAD";
    // Wide characters at columns 2-3 and 6-7 of rows 1 to 3; the window
    // takes columns 3 to 6 and cuts each of them.
    for (bool scroll : {false, true}) {
        SetUp();
        buffer.clear();
        for (int y = 1; y <= 3; y++) {
            model_goto_xy(m, 1, y);
            write_utf8("a" + wide + "bc" + wide + "d");
        }
        // Column 3 is the right half of the first wide character and column 6 the left half of the
        // second. Their other halves, in columns 2 and 7, lie outside the window and have to be
        // blanked all the same.
        ASSERT_TRUE(model_set_window(m, 3, 1, 6, 3));
        if (scroll) {
            model_goto_xy(m, 1, 3);
            write("\n");
        } else {
            model_clear_window(m);
        }
        for (int y = 1; y <= 3; y++) {
            std::string row = cells(1, y, 8);
            EXPECT_EQ(row.substr(0, 2), "a ") << (scroll ? "scrolled" : "cleared") << " row " << y << ": " << row;
            // Counts from the end of the string because a character in brackets takes more than
            // one place in it.
            EXPECT_EQ(row.substr(row.size() - 2), " d") << (scroll ? "scrolled" : "cleared") << " row " << y << ": " << row;
            EXPECT_EQ(row.find('#'), std::string::npos) << row;
        }
        if (scroll) {
            EXPECT_EQ(cells(3, 1, 4), " bc ") << "what moved up moved without the halves it lost";
        }
    }
}

TEST_F(ModelTest, should_blank_the_characters_of_a_text_it_no_longer_holds)
{
    std::string first = "\xE4\xB8\xAD";
    model_write_utf8(m, first.data(), 0, first.size());
    // Both strings are alive at the same time, so their addresses differ. The model holds one text
    // pointer for the whole screen: once it points to second, offsets into first mean nothing, and
    // its cells have to become blanks.
    std::string second = "\xCE\xB1";
    model_goto_xy(m, 1, 2);
    model_write_utf8(m, second.data(), 0, second.size());
    EXPECT_EQ(m->text, second.data());
    EXPECT_EQ(m->cells[0][0].kind, cell_byte);
    EXPECT_EQ(m->cells[0][0].ch, ' ');
    EXPECT_EQ(m->cells[0][1].kind, cell_byte);
    EXPECT_EQ(m->cells[1][0].kind, cell_char);
}

TEST_F(ModelTest, should_keep_no_more_of_a_pile_of_marks_than_a_cell_holds)
{
    std::string line = "e";
    // The letter and its marks come to 1 + 100 * 2 = 201 bytes. A mark is two bytes, so the length
    // kept must be odd, or a mark would have been cut in half.
    for (int i = 0; i < 100; i++)
        line += "\xCC\x81";
    line += "x";
    write_utf8(line);
    EXPECT_EQ(m->cells[0][0].kind, cell_char);
    EXPECT_LE(m->cells[0][0].length, console_cell_text_max);
    EXPECT_EQ((m->cells[0][0].length - 1) % 2, 0) << "whole marks only";
    EXPECT_EQ(cells(2, 1, 1), "x") << "the marks still took no column";
}

TEST_F(ModelTest, should_copy_the_state_and_the_cells_of_its_screen)
{
    write_utf8("ab\xE4\xB8\xAD");
    // Changes the current attribute after the write, so it differs from the one in the cells and
    // is checked apart from them.
    model_set_text_color(m, 9);
    auto copy = std::make_unique<ConsoleModel>();
    model_copy(copy.get(), m);
    EXPECT_EQ(copy->x, m->x);
    EXPECT_EQ(copy->attr, m->attr);
    // The copy shares the text by pointer, so both models depend on the same buffer.
    EXPECT_EQ(copy->text, m->text);
    EXPECT_EQ(copy->dirty_top, 1);
    for (int x = 1; x <= 80; x++) {
        EXPECT_EQ(copy->cells[0][x - 1].kind, m->cells[0][x - 1].kind) << x;
        EXPECT_EQ(copy->cells[0][x - 1].offset, m->cells[0][x - 1].offset) << x;
        EXPECT_EQ(copy->dirty[0][x - 1], m->dirty[0][x - 1]) << x;
    }
}

// Whatever is written, bytes or text, a wide character's halves stay
// together, the cursor stays in the window, and outside the window
// only a half that lost its other half changes.
TEST_F(ModelTest, should_keep_wide_characters_whole_and_the_rest_of_the_screen_as_it_was)
{
    // Whole characters, marks, controls and broken sequences. Joined at random they can also form
    // new characters: E4 B8 followed by 80 is well-formed.
    const char* parts[] = {"a", "\r", "\n", "\b", "\a", "\x01", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
                           "\xCC\x81", "\xEF\xB8\x8F", "\xEF\xBB\xBF", "\xE2\x80\x8D", "\xC2\x85", "\x80",
                           "\xE4\xB8", "\xFF"};
    std::mt19937 random(24);
    auto before = std::make_unique<ConsoleModel>();
    for (int run = 0; run < 300; run++) {
        model_init(m, 1 + random() % 60, 1 + random() % 20, 1, 1);
        buffer.clear();
        for (int op = 0; op < 20; op++) {
            // Taken before the window and the contents change, so the comparison below covers the
            // effect of this one operation.
            model_copy(before.get(), m);
            int left = 1 + random() % m->width;
            int top = 1 + random() % m->height;
            ASSERT_TRUE(model_set_window(m, left, top, left + random() % (m->width - left + 1),
                                         top + random() % (m->height - top + 1)));
            std::string line;
            // At most 39 parts of up to four bytes, in 20 operations, make 3120 bytes. That stays
            // within the 16 KB reserved, so buffer does not move during a run.
            for (int i = random() % 40; i > 0; i--)
                line += parts[random() % (sizeof parts / sizeof parts[0])];
            switch (random() % 3) {
            case 0:
                write_utf8(line);
                break;
            case 1:
                // Writes the same kind of line as plain bytes, which can land on either half of a
                // wide character.
                write(line);
                break;
            default:
                model_clear_window(m);
            }
            ASSERT_TRUE(m->x >= m->left && m->x <= m->right && m->y >= m->top && m->y <= m->bottom);
            for (int y = 1; y <= m->height; y++) {
                for (int x = 1; x <= m->width; x++) {
                    const ConsoleCell& c = m->cells[y - 1][x - 1];
                    if (c.kind == cell_wide) {
                        ASSERT_TRUE(x < m->width && m->cells[y - 1][x].kind == cell_wide_right) << run << ": " << x << "," << y;
                    }
                    if (c.kind == cell_wide_right) {
                        ASSERT_TRUE(x > 1 && m->cells[y - 1][x - 2].kind == cell_wide) << run << ": " << x << "," << y;
                    }
                    if (c.kind != cell_byte) {
                        // Within a run buffer only grows, so this has to hold for characters left
                        // from earlier operations as well as for new ones.
                        ASSERT_LE(c.offset + c.length, buffer.size());
                    }
                    bool inside = x >= m->left && x <= m->right && y >= m->top && y <= m->bottom;
                    const ConsoleCell& was = before->cells[y - 1][x - 1];
                    bool same = was.kind == c.kind && was.ch == c.ch && was.attr == c.attr && was.offset == c.offset;
                    // Outside the window one change is allowed: half of a wide character that the
                    // window's edge cuts may turn into a blank byte cell once its other half is
                    // overwritten, cleared or scrolled away.
                    if (!inside && !same) {
                        ASSERT_TRUE(was.kind == cell_wide || was.kind == cell_wide_right) << run << ": " << x << "," << y;
                        ASSERT_EQ(c.kind, cell_byte);
                        ASSERT_EQ(c.ch, ' ');
                    }
                }
            }
        }
    }
}

} // namespace
