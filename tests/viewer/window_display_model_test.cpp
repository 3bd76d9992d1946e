// The viewer's window drawn into the console's copy of the screen, with
// no terminal behind it (support/model_console): what the cells hold
// while the window waits for its key, and what a terminal emulator shows
// of them.
#include "viewer/window_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/render.h"
#include "console/terminal_posix.h"
#include "support/emulator.h"
#include "support/model_console.h"
#include "support/pty_session.h"
#include "support/utf8_shadow.h"
#include "viewer/entry.h"

namespace {

const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Code page 437's frame corners.
constexpr unsigned char corner_top_left = 0xC9;
constexpr unsigned char corner_bottom_right = 0xBC;

// Draws the entry in the window on a width x height screen and gives
// the screen as it stood while the window waited for its key. The entry
// must stay as it is while the screen is looked at: the cells of its
// characters lie in it.
std::unique_ptr<ConsoleModel> draw(const std::string& entry, bool utf8, int width, int height,
                                   const char* day = "Monday", int16_t colorset = 0)
{
    model_console_start(width, height, 1, 1, "k");
    show_entry_window(1, 1, day, entry.c_str(), colorset, utf8);
    auto waiting = std::make_unique<ConsoleModel>();
    EXPECT_TRUE(model_console_waited());
    model_copy(waiting.get(), &model_console_waiting_screen());
    return waiting;
}

// What a terminal shows of the screen, painted on a blank one.
std::unique_ptr<Emulator> shown(ConsoleModel* screen, bool utf8 = true)
{
    auto e = std::make_unique<Emulator>(screen->width, screen->height);
    RenderState state;
    render_start(&state, utf8, true);
    std::string out(console_output_size, '\0');
    bool finished = false;
    while (!finished)
        e->feed(out.substr(0, render_changes(screen, &state, out.data(), out.size(), &finished)));
    return e;
}

struct Frame {
    int left, top, right, bottom;
};

// Where the frame's corners are in the cells; all 0 when there are none.
Frame find_frame(const ConsoleModel& m)
{
    Frame f = {0, 0, 0, 0};
    for (int y = 1; y <= m.height; y++) {
        for (int x = 1; x <= m.width; x++) {
            const ConsoleCell& c = m.cells[y - 1][x - 1];
            if (c.kind != cell_byte)
                continue;
            if (c.ch == corner_top_left && f.top == 0) {
                f.left = x;
                f.top = y;
            }
            if (c.ch == corner_bottom_right) {
                f.right = x;
                f.bottom = y;
            }
        }
    }
    return f;
}

// The rows of the frame as the terminal shows them, a cell at a time
// (a wide character once, its right half as nothing).
std::vector<std::string> window_rows(const Emulator& e, const Frame& f)
{
    std::vector<std::string> rows;
    for (int y = f.top; y <= f.bottom; y++) {
        std::string row;
        for (int x = f.left; x <= f.right; x++)
            row += e.cell_text(x, y);
        rows.push_back(row);
    }
    return rows;
}

std::string joined(const std::vector<std::string>& rows)
{
    std::string all;
    for (const std::string& row : rows)
        all += row + "\n";
    return all;
}

// Golden screens: entries in the window on an 80 x 25 screen on a
// Monday, as a terminal emulator shows them. A UTF-8 entry's frame is
// where its columns put it, each wide character takes two cells, and
// the right border stays in its column on every row.
TEST(WindowGolden, should_show_utf8_entries_whole_in_a_frame_measured_in_columns)
{
    struct Case {
        const char* what;
        std::string entry;
        Frame frame;
        std::vector<std::string> rows;
        bool utf8_file = true;     // false: a code page 437 data file
        bool utf8_locale = true;   // false: the terminal is shown ASCII
    };
    const Case cases[] = {
        {"Chinese, 10 characters in 20 columns",
         "\xE5\xAD\xA6\xE8\x80\x8C\xE6\x97\xB6\xE4\xB9\xA0\xE4\xB9\x8B\xEF\xBC\x8C"
         "\xE4\xB8\x8D\xE4\xBA\xA6\xE8\xAF\xB4\xE4\xB9\x8E\r\n",
         {25, 10, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   学而时习之，不亦说乎     ║",
          "║                            ║",
          "╚════════════════════════════╝"}},
        {"Japanese over two lines",
         "\xE7\x8C\xBF\xE3\x82\x82\xE6\x9C\xA8\xE3\x81\x8B\xE3\x82\x89|"
         "\xE8\x90\xBD\xE3\x81\xA1\xE3\x82\x8B\xE3\x80\x82\r\n",
         {25, 9, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   猿も木から               ║",
          "║   落ちる。                 ║",
          "║                            ║",
          "╚════════════════════════════╝"}},
        {"Russian, wider than the title: 29 columns in 56 bytes",
         "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
         "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82. \xE2\x80\x94 \xD0\x91\xD1\x83\xD0\xBB\xD0\xB3\xD0\xB0"
         "\xD0\xBA\xD0\xBE\xD0\xB2\r\n",
         {20, 10, 58, 14},
         {"╔══ Monday's Thought... ══════════════╗",
          "║                                     ║",
          "║   Рукописи не горят. — Булгаков     ║",
          "║                                     ║",
          "╚═════════════════════════════════════╝"}},
        {"Greek",
         "\xCE\x93\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9 \xCF\x83\xCE\xB1\xCF\x85\xCF\x84\xCF\x8C\xCE\xBD\r\n",
         {25, 10, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   Γνῶθι σαυτόν             ║",
          "║                            ║",
          "╚════════════════════════════╝"}},
        // Two columns with U+FE0F, which libvterm draws in one: the cell
        // beside it is blank and the text after it in its own columns.
        {"an emoji with U+FE0F",
         "I \xE2\x9D\xA4\xEF\xB8\x8F tea|\xF0\x9F\x8D\xB5\r\n",
         {25, 9, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   I ❤️  tea                 ║",
          "║   🍵                       ║",
          "║                            ║",
          "╚════════════════════════════╝"}},
        {"a combining accent after a letter and at a line's start",
         "Cafe\xCC\x81|\xCC\x81" "a\r\n",
         {25, 9, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   Cafe\xCC\x81                     ║",
          "║    ́a                       ║",
          "║                            ║",
          "╚════════════════════════════╝"}},
        {"a wide character at the right edge of the widest line",
         std::string("x|") + std::string(38, 'w') + "\xE4\xB8\xAD|y\r\n",
         {16, 9, 62, 15},
         {"╔══ Monday's Thought... ══════════════════════╗",
          "║                                             ║",
          "║   x                                         ║",
          "║   wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww中  ║",
          "║   y                                         ║",
          "║                                             ║",
          "╚═════════════════════════════════════════════╝"}},
        // Outside a UTF-8 locale: one ? a column, the frame in ASCII.
        {"the C locale",
         "\xE4\xB8\xAD\xE6\x96\x87 \xD0\x96 e\xCC\x81|\xCC\x81" "a\r\n",
         {25, 9, 54, 14},
         {"+-- Monday's Thought... -----+",
          "|                            |",
          "|   ???? ? e                 |",
          "|   ?a                       |",
          "|                            |",
          "+----------------------------+"},
         true, false},
        // A code page 437 entry keeps its bytes: each a cell, as before.
        {"code page 437",
         "Caf\x82 cr\x8Ame|\xE4\xB8\xAD\r\n",
         {25, 9, 54, 14},
         {"╔══ Monday's Thought... ═════╗",
          "║                            ║",
          "║   Café crème               ║",
          "║   Σ╕¡                      ║",
          "║                            ║",
          "╚════════════════════════════╝"},
         false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ConsoleModel> screen = draw(c.entry, c.utf8_file, 80, 25);
        std::unique_ptr<Emulator> e = shown(screen.get(), c.utf8_locale);
        Frame f = find_frame(*screen);
        EXPECT_EQ(f.left, c.frame.left) << c.what;
        EXPECT_EQ(f.top, c.frame.top) << c.what;
        EXPECT_EQ(f.right, c.frame.right) << c.what;
        EXPECT_EQ(f.bottom, c.frame.bottom) << c.what;
        EXPECT_EQ(joined(window_rows(*e, c.frame)), joined(c.rows)) << c.what << framed(e->screen_text());
        for (int y = c.frame.top; y <= c.frame.bottom; y++) {
            unsigned right = y == c.frame.top ? 0x2557 : y == c.frame.bottom ? 0x255D : 0x2551;
            if (!c.utf8_locale)
                right = y == c.frame.top || y == c.frame.bottom ? '+' : '|';
            EXPECT_EQ(e->glyph(c.frame.right, y), right) << c.what << ": the right border on row " << y;
        }
        for (int y = 1; y <= 25 && !c.utf8_file; y++) {
            for (int x = 1; x <= 80; x++)
                ASSERT_EQ(screen->cells[y - 1][x - 1].kind, cell_byte) << c.what << ": " << x << "," << y;
        }
    }
}

TEST(WindowGolden, should_put_a_wide_character_in_two_cells)
{
    std::string entry = "\xE4\xB8\xAD\xE6\x96\x87!\r\n";
    std::unique_ptr<ConsoleModel> screen = draw(entry, true, 80, 25);
    std::unique_ptr<Emulator> e = shown(screen.get());
    // The frame: 25 to 54; the text from column 29 of row 12.
    EXPECT_EQ(screen->cells[11][28].kind, cell_wide);
    EXPECT_EQ(screen->cells[11][29].kind, cell_wide_right);
    EXPECT_EQ(screen->cells[11][30].kind, cell_wide);
    EXPECT_EQ(screen->cells[11][32].ch, '!');
    EXPECT_EQ(e->width(29, 12), 2);
    EXPECT_EQ(e->cell_text(30, 12), "");
    EXPECT_EQ(e->cell_text(31, 12), "\xE6\x96\x87");
    EXPECT_EQ(e->cell_text(33, 12), "!");
}

// The most a window can send: the largest frame a 255 x 255 screen
// holds, in every scheme, around the entries whose text paints the most
// bytes. Each goes to the terminal in one piece, and so does its erase.
TEST(WindowOutput, should_go_to_the_terminal_in_one_piece_for_any_entry_the_buffer_holds)
{
    // 246 bars and a first line of 246 columns: a frame of 253 x 251.
    // The other 529 bytes fill the lines between: code page 437 glyphs
    // of three bytes, or ill-formed bytes, each a U+FFFD and a move.
    auto largest = [](const std::string& filler) {
        std::string entry(246, 'w');
        for (int bar = 0; bar < 246; bar++) {
            entry += '|';
            if (bar < 246 - 1)
                entry += filler.substr(0, 2);
        }
        entry += "\r\n";
        while (entry.size() < static_cast<size_t>(entry_buffer_size - 1))
            entry.insert(247, filler.substr(0, 1));
        return entry.substr(0, static_cast<size_t>(entry_buffer_size - 1));
    };
    struct Case {
        const char* what;
        std::string entry;
        bool utf8;
    };
    const Case cases[] = {
        {"code page 437", largest("\xB0\xB0"), false},
        {"ill-formed bytes", largest("\xFF\xFF"), true},
        {"Cyrillic", largest("\xD0\x96"), true},
    };
    for (const Case& c : cases) {
        for (int16_t colorset = 0; colorset < colorset_count; colorset++) {
            model_console_start(255, 255, 1, 1, "k");
            show_entry_window(1, 1, "Wednesday", c.entry.c_str(), colorset, c.utf8);
            ConsoleModel& waiting = model_console_waiting_screen();
            Frame f = find_frame(waiting);
            ASSERT_EQ(f.right - f.left + 1, 253) << c.what;
            ASSERT_EQ(f.bottom - f.top + 1, 251) << c.what;
            RenderState state;
            render_start(&state, true, true);
            std::string out(console_output_size, '\0');
            bool finished = false;
            render_changes(&waiting, &state, out.data(), out.size(), &finished);
            EXPECT_TRUE(finished) << c.what << ", colorset " << colorset + 1 << ": more than "
                                  << console_output_size << " bytes";
            // The erase, as a signal sends it.
            ConsoleModel& now = const_cast<ConsoleModel&>(model_console_screen());
            render_start(&state, true, true);
            std::string erase(terminal_exit_screen_size, '\0');
            render_changes(&now, &state, erase.data(), erase.size(), &finished);
            EXPECT_TRUE(finished) << c.what << ": the erase";
        }
    }
}

// A random entry of a UTF-8 data file, and its ASCII shadow: each
// character outside ASCII as many x as the columns it counts, each
// ill-formed part one x, every ASCII byte as it is (each counts one
// column either way).
struct ShadowedEntry {
    std::string entry;
    std::string shadow;
    bool moves;   // it holds a CR, BS or BEL, which move the cursor back or not at all
};

enum PartKind { ascii, teletype, narrow, wide, mark, selector, byte_order_mark, ill_formed, cut_lead };

struct Part {
    const char* bytes;
    PartKind kind;
    int parts;   // the ill-formed parts it holds
};

const Part entry_parts[] = {
    {"a", ascii, 0}, {"Q", ascii, 0}, {" ", ascii, 0}, {".", ascii, 0}, {"\t", ascii, 0}, {"\x01", ascii, 0},
    {"\x1b", ascii, 0}, {"\x7f", ascii, 0}, {"\b", teletype, 0}, {"\a", teletype, 0}, {"\r", teletype, 0},
    {"\xC3\xA9", narrow, 0},       // é
    {"\xD0\x96", narrow, 0},       // Ж
    {"\xCE\xB1", narrow, 0},       // α
    {"\xE2\x82\xAC", narrow, 0},   // €
    {"\xE2\x9D\xA4", narrow, 0},   // ❤, two columns with U+FE0F
    {"\xE4\xB7\x80", narrow, 0},   // ䷀, which libvterm draws wide
    {"\xE4\xB8\xAD", wide, 0},     // 中
    {"\xE3\x81\x82", wide, 0},     // あ
    {"\xEF\xBC\xA1", wide, 0},     // Ａ
    {"\xF0\x9F\x98\x80", wide, 0}, // 😀
    {"\xF0\x9F\xA5\xB0", wide, 0}, // 🥰, which libvterm draws narrow
    {"\xCC\x81", mark, 0},         // a combining acute
    {"\xE2\x80\x8D", mark, 0},     // ZWJ
    {"\xEF\xB8\x8F", selector, 0}, // U+FE0F
    {"\xEF\xBB\xBF", byte_order_mark, 0},
    {"\xC2\x85", ill_formed, 1},   // C1 controls show as U+FFFD too
    {"\xC2\x9B", ill_formed, 1},
    {"\xFF", ill_formed, 1},
    {"\xC0\xAF", ill_formed, 2},
    {"\xED\xA0\x80", ill_formed, 3},
    {"\x80", ill_formed, 1},
    {"\xE4\xB8", cut_lead, 1},     // never followed by a continuation byte here
};

ShadowedEntry random_entry(std::mt19937& random, int lines, int parts_per_line, bool with_moves)
{
    ShadowedEntry e = {"", "", false};
    const size_t room = entry_buffer_size - 1 - 2;
    enum Before { nothing, single, other };
    for (int line = 0; line < lines; line++) {
        if (line > 0) {
            if (e.entry.size() + 1 > room)
                break;
            e.entry += '|';
            e.shadow += '|';
        }
        Before before = nothing;
        PartKind last = ascii;
        int count = static_cast<int>(random() % static_cast<unsigned>(parts_per_line + 1));
        for (int i = 0; i < count; i++) {
            const Part& p = entry_parts[random() % (sizeof entry_parts / sizeof entry_parts[0])];
            if ((p.kind == teletype && !with_moves) || (last == cut_lead && p.bytes[0] == '\x80'))
                continue;
            if (e.entry.size() + std::strlen(p.bytes) > room)
                break;
            int columns = 0;
            switch (p.kind) {
            case ascii:
            case teletype:
                e.shadow += p.bytes;
                before = p.kind == ascii ? single : nothing;
                e.moves = e.moves || p.kind == teletype;
                break;
            case narrow:
                columns = 1;
                before = single;
                break;
            case wide:
                columns = 2;
                before = other;
                break;
            case mark:
                columns = before == nothing ? 1 : 0;
                before = before == nothing ? single : other;
                break;
            case selector:
                columns = before == other ? 0 : 1;
                before = before == nothing ? single : other;
                break;
            case byte_order_mark:
                break;
            case ill_formed:
            case cut_lead:
                columns = p.parts;
                before = single;
                break;
            }
            e.entry += p.bytes;
            e.shadow += std::string(static_cast<size_t>(columns), 'x');
            last = p.kind;
        }
    }
    const char* ends[] = {"\r\n", "\n", ""};
    const char* end = ends[random() % 3];
    e.entry += end;
    e.shadow += end;
    return e;
}

// The viewer against itself: the window refuses a UTF-8 entry exactly
// when it refuses the entry's ASCII shadow, and draws it with its frame
// and title in the very cells of the shadow's, on the model and on a
// terminal whose width tables differ from ours. Where nothing moves the
// cursor back, every cell of the text lies where the shadow's does: a
// character outside ASCII in the cells of the shadow's x, every other
// byte in the cell of its own. Counts the entries drawn and refused.
void expect_drawn_as_its_shadow(const ShadowedEntry& e, int width, int height, const char* day, int16_t colorset,
                                int* drawn, int* refused)
{
    char title[32];
    std::snprintf(title, sizeof title, " %s's Thought... ", day);
    std::string what = testing::PrintToString(e.entry) + " on " + std::to_string(width) + " x " + std::to_string(height);
    bool fits = frame_fits(frame_measure(title, e.entry.c_str(), true), width, height);
    bool shadow_fits = frame_fits(frame_measure(title, e.shadow.c_str(), false), width, height);
    ASSERT_EQ(fits, shadow_fits) << what;
    if (!fits) {
        ++*refused;
        return;
    }
    ++*drawn;
    std::unique_ptr<ConsoleModel> text = draw(e.entry, true, width, height, day, colorset);
    std::unique_ptr<ConsoleModel> ascii = draw(e.shadow, false, width, height, day, colorset);
    Frame f = find_frame(*ascii);
    ASSERT_GT(f.top, 0);
    for (int y = 1; y <= height; y++) {
        for (int x = 1; x <= width; x++) {
            const ConsoleCell& t = text->cells[y - 1][x - 1];
            const ConsoleCell& a = ascii->cells[y - 1][x - 1];
            ASSERT_EQ(t.attr, a.attr) << what << " at " << x << "," << y;
            bool inside = x > f.left && x < f.right && y > f.top && y < f.bottom;
            if (!inside) {
                ASSERT_EQ(t.kind, cell_byte) << what << " at " << x << "," << y;
                ASSERT_EQ(t.ch, a.ch) << what << " at " << x << "," << y;
                continue;
            }
            if (e.moves)
                continue;
            if (t.kind == cell_byte) {
                ASSERT_EQ(t.ch, a.ch) << what << " at " << x << "," << y;
            } else if (a.ch != 'x') {
                // An ASCII byte with the marks that join it (U+FE0F makes
                // it two columns wide, its shadow an x more).
                ASSERT_TRUE(t.kind == cell_char || t.kind == cell_wide) << what << " at " << x << "," << y;
                ASSERT_EQ(static_cast<unsigned char>(e.entry[t.offset]), a.ch) << what << " at " << x << "," << y;
            }
        }
    }
    if (width > 120 || height > 40)
        return;
    // On the terminal: every cell of the frame and the title shows what
    // the shadow's shows.
    std::unique_ptr<Emulator> text_shown = shown(text.get());
    std::unique_ptr<Emulator> ascii_shown = shown(ascii.get());
    for (int y = f.top; y <= f.bottom; y++) {
        for (int x = f.left; x <= f.right; x++) {
            if (x > f.left && x < f.right && y > f.top && y < f.bottom)
                continue;
            ASSERT_EQ(text_shown->cell_text(x, y), ascii_shown->cell_text(x, y))
                << what << " at " << x << "," << y << framed(text_shown->screen_text());
            ASSERT_EQ(text_shown->foreground(x, y), ascii_shown->foreground(x, y)) << what;
        }
    }
}

// On random UTF-8 entries at random screen sizes: entries built here
// from parts whose columns the test knows (the shadow counts them
// itself, by the rule), and the tools' random entries with the shadow
// the column function gives them.
TEST(WindowShadow, should_refuse_and_frame_an_entry_as_it_does_its_ascii_shadow)
{
    std::mt19937 random(24);
    int drawn = 0;
    int refused = 0;
    for (int round = 0; round < 600; round++) {
        bool small = round % 8 != 0;
        int width = small ? 20 + static_cast<int>(random() % 141) : 20 + static_cast<int>(random() % 236);
        int height = small ? 6 + static_cast<int>(random() % 55) : 6 + static_cast<int>(random() % 250);
        ShadowedEntry e;
        if (round % 2 == 0) {
            int lines = 1 + static_cast<int>(random() % static_cast<unsigned>(height));
            e = random_entry(random, lines, 1 + static_cast<int>(random() % static_cast<unsigned>(width)),
                             round % 3 == 0);
        } else {
            std::string entry = random_utf8_entry(random, entry_buffer_size - 1 - 2) + "\r\n";
            e = ShadowedEntry{entry, utf8_shadow(entry), entry.find_first_of("\b\a") != std::string::npos};
        }
        const char* day = days[random() % 7];
        int16_t colorset = static_cast<int16_t>(random() % colorset_count);
        expect_drawn_as_its_shadow(e, width, height, day, colorset, &drawn, &refused);
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(drawn, 150);
    EXPECT_GT(refused, 75);
}

// The 1023-byte buffer may cut a character at its end: the cut part
// counts one column, as its shadow's x does, and shows as U+FFFD.
TEST(WindowShadow, should_count_a_character_the_buffer_cuts_as_one_column)
{
    struct Case {
        const char* tail;   // the end of the buffer
        const char* shadow;
    };
    const Case cases[] = {
        {"\xE4\xB8", "x"},
        {"\xE4", "x"},
        {"\xF0\x9F\x98", "x"},
        {"\xE4\xB8\xAD\xE4\xB8", "xxx"},
        {"\xCC", "x"},
    };
    for (const Case& c : cases) {
        std::string head = "a|";
        while (head.size() + std::strlen(c.tail) < static_cast<size_t>(entry_buffer_size - 1))
            head += head.size() % 40 == 39 ? '|' : 'b';
        std::string entry = head + c.tail;
        std::string shadow = head + c.shadow;
        ASSERT_EQ(entry.size(), static_cast<size_t>(entry_buffer_size - 1));
        FrameSize text = frame_measure(" Monday's Thought... ", entry.c_str(), true);
        FrameSize ascii = frame_measure(" Monday's Thought... ", shadow.c_str(), false);
        EXPECT_EQ(text.span, ascii.span) << testing::PrintToString(std::string(c.tail));
        EXPECT_EQ(text.depth, ascii.depth);
        if (!frame_fits(text, 255, 255))
            continue;
        std::unique_ptr<ConsoleModel> screen = draw(entry, true, 255, 255);
        std::unique_ptr<Emulator> e = shown(screen.get());
        Frame f = find_frame(*screen);
        int row = f.bottom - 2;
        std::string last;
        for (int x = f.left + 4; x < f.right; x++)
            last += e->cell_text(x, row);
        EXPECT_NE(last.find("\xEF\xBF\xBD"), std::string::npos) << testing::PrintToString(std::string(c.tail)) << last;
    }
}

} // namespace
