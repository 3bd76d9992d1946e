#include "console/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

struct ModelTest : testing::Test {
    std::unique_ptr<ConsoleModel> owned = std::make_unique<ConsoleModel>();
    ConsoleModel* m = owned.get();

    void SetUp() override { model_init(m, 80, 25, 1, 1); }

    void write(const std::string& bytes)
    {
        model_write(m, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    // The characters of row y from column x on.
    std::string text(int x, int y, int count) const
    {
        std::string out;
        for (int i = 0; i < count; i++)
            out += static_cast<char>(m->cells[y - 1][x - 1 + i].ch);
        return out;
    }

    void fill_screen(char ch)
    {
        for (int y = 1; y <= m->height; y++) {
            for (int x = 1; x <= m->width; x++)
                m->cells[y - 1][x - 1] = ConsoleCell{static_cast<unsigned char>(ch), 0x07};
        }
    }
};

TEST_F(ModelTest, should_store_each_byte_with_the_current_attribute_and_move_right)
{
    model_set_text_color(m, 14);
    model_set_text_background(m, 3);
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
    model_set_text_background(m, 1);
    write("abcdefgh");   // fills both rows of the 4-column window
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
    const Case cases[] = {
        {1, 1, 80, 25, true},  {40, 12, 40, 12, true}, {0, 1, 80, 25, false}, {1, 0, 80, 25, false},
        {1, 1, 81, 25, false}, {1, 1, 80, 26, false},  {10, 1, 9, 25, false}, {1, 10, 80, 9, false},
    };
    for (const Case& c : cases) {
        SetUp();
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
    EXPECT_EQ(m->x, 24);
    EXPECT_EQ(m->y, 7);
    EXPECT_EQ(model_where_x(m), 4);
    EXPECT_EQ(model_where_y(m), 2);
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

} // namespace
