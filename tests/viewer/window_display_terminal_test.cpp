// The viewer's framed window on a pseudo-terminal, read back cell by cell
// from a terminal emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sstream>
#include <string>
#include <termios.h>
#include <vector>

#include "console/crash_signals.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/sgr.h"
#include "support/temp_dir.h"

namespace {

// Dates of one week, Sunday first.
const char* const week[] = {"2024-01-14 10:00:00", "2024-01-15 10:00:00", "2024-01-16 10:00:00",
                            "2024-01-17 10:00:00", "2024-01-18 10:00:00", "2024-01-19 10:00:00",
                            "2024-01-20 10:00:00"};
const char* const monday = week[1];

// The schemes' frame, background, title and text colours.
struct Scheme {
    int frame, background, title, text;
};
const Scheme schemes[] = {
    {14, 3, 14, 14}, {3, 0, 15, 14}, {15, 3, 14, 0}, {3, 6, 11, 11},
    {3, 4, 11, 15},  {4, 7, 4, 6},   {0, 7, 0, 0},
};

// The emulator's palette index for a text colour.
int palette(int color)
{
    const int ansi[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi[color & 7] + (color & 8);
}

enum : unsigned {
    top_left = 0x2554,
    horizontal = 0x2550,
    top_right = 0x2557,
    vertical = 0x2551,
    bottom_left = 0x255A,
    bottom_right = 0x255D,
};

// What the screen should show while the viewer waits.
struct Window {
    int left, top, right, bottom;
    std::string title;
    std::vector<std::string> lines;   // the display lines, ASCII
    int scheme;                       // 0 to 6
    int nul_x, nul_y;                 // the cell the NUL went to
};

struct Cell {
    unsigned glyph;
    int foreground;
    int background;
};

Cell expected_cell(const Window& w, int x, int y)
{
    const Scheme& s = schemes[w.scheme];
    int bg = palette(s.background);
    auto frame = [&](unsigned glyph) { return Cell{glyph, palette(s.frame), bg}; };
    auto title = [&](unsigned glyph) { return Cell{glyph, palette(s.title), bg}; };
    auto text = [&](unsigned glyph) { return Cell{glyph, palette(s.text), bg}; };
    int t = static_cast<int>(w.title.size());
    if (y == w.top) {
        if (x == w.left)
            return frame(top_left);
        if (x == w.right)
            return frame(top_right);
        if (x >= w.left + 3 && x <= w.left + 2 + t)
            return title(static_cast<unsigned char>(w.title[static_cast<size_t>(x - w.left - 3)]));
        return frame(horizontal);
    }
    if (y == w.bottom)
        return frame(x == w.left ? bottom_left : x == w.right ? bottom_right : horizontal);
    if (x == w.left || x == w.right)
        return frame(vertical);
    if (x == w.nul_x && y == w.nul_y)
        return text(' ');
    int k = y - w.top - 2;
    if (k >= 0 && k < static_cast<int>(w.lines.size())) {
        const std::string& line = w.lines[static_cast<size_t>(k)];
        if (x <= w.left + 3)
            return text(' ');
        int i = x - w.left - 4;
        if (i < static_cast<int>(line.size()))
            return text(static_cast<unsigned char>(line[static_cast<size_t>(i)]));
    }
    return title(' ');
}

std::string describe(const Cell& c)
{
    std::ostringstream out;
    out << "U+" << std::hex << c.glyph << std::dec << " fg " << c.foreground << " bg " << c.background;
    return out.str();
}

// Every cell of the frame's rectangle that differs from the window, as
// one line each; empty when all match.
std::string window_mismatches(const Emulator& e, const Window& w)
{
    std::string report;
    for (int y = w.top; y <= w.bottom; y++) {
        for (int x = w.left; x <= w.right; x++) {
            Cell want = expected_cell(w, x, y);
            Cell got = {e.glyph(x, y), e.foreground(x, y), e.background(x, y)};
            if (want.glyph != got.glyph || want.foreground != got.foreground || want.background != got.background)
                report += "(" + std::to_string(x) + ", " + std::to_string(y) + "): expected " + describe(want) +
                          ", got " + describe(got) + "\n";
        }
    }
    return report.empty() ? report : report + framed(e.screen_text());
}

// Every cell of the rectangle a blank in the text colour on black.
std::string erased_mismatches(const Emulator& e, const Window& w)
{
    std::string report;
    for (int y = w.top; y <= w.bottom; y++) {
        for (int x = w.left; x <= w.right; x++) {
            Cell got = {e.glyph(x, y), e.foreground(x, y), e.background(x, y)};
            if (got.glyph != ' ' || got.foreground != palette(schemes[w.scheme].text) || got.background != 0)
                report += "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(got) + "\n";
        }
    }
    return report.empty() ? report : report + framed(e.screen_text());
}

// A screen full of letters, a different one on each row, with the
// cursor left at column 5 of row 20: what was there before the viewer.
std::string backdrop(int columns, int rows)
{
    std::string text;
    for (int y = 1; y <= rows; y++)
        text += "\x1b[" + std::to_string(y) + ";1H" + std::string(static_cast<size_t>(columns), static_cast<char>('a' + y % 26));
    return text + "\x1b[20;5H";
}

// Whether every cell outside the rectangle still shows the backdrop.
bool backdrop_kept(const Emulator& e, const Window& w)
{
    for (int y = 1; y <= e.rows; y++) {
        for (int x = 1; x <= e.columns; x++) {
            bool inside = x >= w.left && x <= w.right && y >= w.top && y <= w.bottom;
            if (!inside && e.glyph(x, y) != static_cast<unsigned>('a' + y % 26))
                return false;
        }
    }
    return true;
}

struct WindowTest : testing::Test {
    TempDir dir;

    PtyOptions options(const char* today = monday, int columns = 80, int rows = 25, const char* locale = "C.UTF-8")
    {
        PtyOptions o;
        o.columns = columns;
        o.rows = rows;
        o.env = faketime_env(today);
        o.env.push_back(std::string("LANG=") + locale);
        return o;
    }

    // Starts the viewer on the backdrop and waits until the frame's
    // bottom-right corner is on screen at (right, bottom). The data files
    // hold one entry, and the walk (/A) shows it for certain, where a
    // random pick could fall on the end of the file.
    bool show(PtySession& s, const std::vector<std::string>& arguments, int right, int bottom)
    {
        std::vector<std::string> argv = arguments;
        argv.insert(argv.begin(), {PITHIES_BINARY, "/A"});
        if (!s.start(argv, backdrop(s.options.columns, s.options.rows)))
            return false;
        return s.wait_until([&] { return s.emulator->glyph(right, bottom) == bottom_right; });
    }

    // The window w is up with the cursor at (x, y); a key ends the
    // program with the rectangle blank and the cursor at (x, y) again.
    void expect_window_until_a_key(PtySession& s, const Window& w, int x, int y, const std::string& what = "")
    {
        EXPECT_EQ(window_mismatches(*s.emulator, w), "") << what;
        EXPECT_EQ(s.emulator->cursor_x(), x) << what;
        EXPECT_EQ(s.emulator->cursor_y(), y) << what;
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << what;
        EXPECT_EQ(s.exit_code, 0) << what;
        EXPECT_EQ(erased_mismatches(*s.emulator, w), "") << what;
        EXPECT_EQ(s.emulator->cursor_x(), x) << what;
        EXPECT_EQ(s.emulator->cursor_y(), y) << what;
    }
};

TEST_F(WindowTest, should_paint_the_worked_example_and_blank_it_after_a_key)
{
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    PtySession s(options());
    ASSERT_TRUE(show(s, {data}, 54, 14)) << framed(s.emulator->screen_text());
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    EXPECT_EQ(window_mismatches(*s.emulator, w), "");
    EXPECT_TRUE(backdrop_kept(*s.emulator, w)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.emulator->cursor_x(), 5);
    EXPECT_EQ(s.emulator->cursor_y(), 20);

    s.type("x");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(erased_mismatches(*s.emulator, w), "");
    EXPECT_TRUE(backdrop_kept(*s.emulator, w));
    EXPECT_EQ(s.emulator->cursor_x(), 5);
    EXPECT_EQ(s.emulator->cursor_y(), 20);
    EXPECT_TRUE(s.emulator->cursor_visible());
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(WindowTest, should_paint_each_colorset)
{
    // The text colour differs from the title colour in most schemes,
    // which shows the NUL cell and the indents in the text colour.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    for (int scheme = 0; scheme < 7; scheme++) {
        PtySession s(options());
        ASSERT_TRUE(show(s, {"/C" + std::to_string(scheme + 1), data}, 54, 14)) << scheme + 1;
        const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, scheme, 26, 13};
        EXPECT_EQ(window_mismatches(*s.emulator, w), "") << "colorset " << scheme + 1;
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(erased_mismatches(*s.emulator, w), "") << "colorset " << scheme + 1;
    }
    EXPECT_EQ(palette(schemes[6].text), 0) << "colorset 7 is black";
    EXPECT_EQ(palette(schemes[6].background), 7) << "on light grey";
}

TEST_F(WindowTest, should_size_the_frame_by_the_title_or_the_widest_line)
{
    const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const int widths[] = {30, 30, 31, 33, 32, 30, 32};
    std::string shortest = dir.write("short.dat", "Hi\r\n");
    for (int day = 0; day < 7; day++) {
        PtySession s(options(week[day]));
        int left = (80 - widths[day]) / 2;
        int right = left + widths[day] - 1;
        // Depth 4: five rows, from row 10 to row 14.
        ASSERT_TRUE(show(s, {shortest}, right, 14)) << names[day] << framed(s.emulator->screen_text());
        std::string title = " " + std::string(names[day]) + "'s Thought... ";
        const Window w = {left, 10, right, 14, title, {"Hi"}, 0, left + 1, 13};
        EXPECT_EQ(window_mismatches(*s.emulator, w), "") << names[day];
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
    }

    // A 40-byte display line and a 1-byte one: last, the long line
    // counts its CR LF and the NUL, so the frame is 3 columns wider.
    const std::string forty(40, 'L');
    struct Case {
        std::string entry;
        Window window;
    };
    const Case cases[] = {
        {forty + "|s\r\n", {16, 9, 62, 14, " Monday's Thought... ", {forty, "s"}, 0, 17, 13}},
        {"s|" + forty + "\r\n", {15, 9, 64, 14, " Monday's Thought... ", {"s", forty}, 0, 16, 13}},
        {"ends with a bar|\r\n", {25, 9, 54, 14, " Monday's Thought... ", {"ends with a bar", ""}, 0, 26, 13}},
    };
    for (const Case& c : cases) {
        PtySession s(options());
        ASSERT_TRUE(show(s, {dir.write("lines.dat", c.entry)}, c.window.right, c.window.bottom));
        EXPECT_EQ(window_mismatches(*s.emulator, c.window), "") << c.entry;
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
    }
}

TEST_F(WindowTest, should_fit_a_screen_only_just_large_enough_and_refuse_one_smaller)
{
    // Span 29 and depth 5: 32 columns and 10 rows are the least it takes.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    struct Case {
        int columns;
        int rows;
        bool fits;
        int left, top;
    };
    const Case cases[] = {
        {32, 25, true, 1, 9}, {31, 25, false, 0, 0}, {80, 10, true, 25, 2}, {80, 9, false, 0, 0},
    };
    for (const Case& c : cases) {
        PtySession s(options(monday, c.columns, c.rows));
        std::string where = std::to_string(c.columns) + " x " + std::to_string(c.rows);
        if (c.fits) {
            ASSERT_TRUE(show(s, {data}, c.left + 29, c.top + 5)) << where << framed(s.emulator->screen_text());
            const Window w = {c.left, c.top, c.left + 29, c.top + 5, " Monday's Thought... ",
                              {"Hello", "World"}, 0, c.left + 1, c.top + 4};
            EXPECT_EQ(window_mismatches(*s.emulator, w), "") << where;
            s.type("x");
            ASSERT_TRUE(s.wait_for_state(JobState::exited));
            EXPECT_EQ(s.exit_code, 0) << where;
        } else {
            ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}));
            ASSERT_TRUE(s.wait_for_state(JobState::exited)) << where;
            EXPECT_EQ(s.exit_code, 1) << where;
            // The terminal shows each LF of standard output as CR LF.
            EXPECT_NE(s.output.find("Following saying is too large for window mode!\a\r\nHello|World\r\r\n\r\n"),
                      std::string::npos) << where;
            EXPECT_EQ(s.output.find("\xe2\x95"), std::string::npos) << "no frame is drawn: " << where;
            EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
        }
    }
}

TEST_F(WindowTest, should_take_every_waiting_key_with_one_wait)
{
    // Page Down sends four bytes, read as two codes; both go with one
    // window, so the second window waits for a key of its own.
    std::string data = dir.write("two.dat", "First one\r\nSecond one\r\n");
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}));
    ASSERT_TRUE(s.wait_for_text("First one"));
    s.type("\x1b[6~");
    ASSERT_TRUE(s.wait_for_text("Second one")) << framed(s.emulator->screen_text());
    EXPECT_FALSE(s.wait_for_state(JobState::exited, 500)) << "the second window waits";
    s.type("x");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);

    // A key typed before the window is up ends the wait at once.
    PtySession ahead(options());
    ASSERT_TRUE(ahead.start({PITHIES_BINARY, data}, "", "k"));
    ASSERT_TRUE(ahead.wait_for_state(JobState::exited));
    EXPECT_EQ(ahead.exit_code, 0);
}

TEST_F(WindowTest, should_end_with_the_window_blanked_when_the_keys_run_out)
{
    std::string data = dir.write("three.dat", "First one\r\nSecond one\r\nThird one\r\n");
    PtySession s(options());
    std::string command = std::string(PITHIES_BINARY) + " /A " + data + " < /dev/null";
    ASSERT_TRUE(s.start({"/bin/sh", "-c", command}, backdrop(80, 25)));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
    const Window w = {25, 10, 54, 14, " Monday's Thought... ", {"First one"}, 0, 26, 13};
    EXPECT_EQ(erased_mismatches(*s.emulator, w), "");
    EXPECT_EQ(s.output.find("Second one"), std::string::npos) << "the walk ends with the keys";
    EXPECT_EQ(s.emulator->cursor_x(), 5);
    EXPECT_EQ(s.emulator->cursor_y(), 20);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(WindowTest, should_show_control_bytes_of_an_entry_as_glyphs)
{
    // ESC [ 3 1 m, 8-bit CSI, SO and the rest would change a terminal's
    // colours or character set if they reached it.
    std::string data = dir.write("controls.dat", "A\x1b[31mB\x9b" "2J\x0e\x01\x7f" "C\r\n");
    PtySession s(options());
    ASSERT_TRUE(show(s, {"/C2", data}, 54, 14)) << framed(s.emulator->screen_text());
    const unsigned glyphs[] = {'A', 0x2190, '[', '3', '1', 'm', 'B', 0xA2, '2', 'J', 0x266B, 0x263A, 0x2302, 'C'};
    for (int i = 0; i < 14; i++) {
        EXPECT_EQ(s.emulator->glyph(29 + i, 12), glyphs[i]) << "byte " << i;
        EXPECT_EQ(s.emulator->foreground(29 + i, 12), palette(14)) << "byte " << i;
    }
    EXPECT_TRUE(backdrop_kept(*s.emulator, Window{25, 10, 54, 14, "", {}, 1, 0, 0}))
        << framed(s.emulator->screen_text());
    s.type("x");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 0);
}

TEST_F(WindowTest, should_leave_the_terminal_as_it_found_it_when_a_signal_ends_the_wait)
{
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        PtySession s(options());
        ASSERT_TRUE(show(s, {data}, 54, 14));
        s.signal(signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << signal_number;
        EXPECT_EQ(s.exit_code, 128 + signal_number);
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << signal_number;
        EXPECT_TRUE(s.emulator->cursor_visible()) << signal_number;
        // What the shell writes next comes out in the terminal's own colours.
        s.emulator->feed("\x1b[1;1HZ");
        EXPECT_EQ(s.emulator->foreground(1, 1), -1) << signal_number;
        EXPECT_EQ(s.emulator->background(1, 1), -1) << signal_number;
    }
}

TEST_F(WindowTest, should_take_a_late_cursor_report_for_no_key)
{
    // The answer comes after the wait for it has run out, as over a slow
    // link: the window is drawn from the top left, and the report must
    // not close it.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    PtyOptions o = options();
    o.reply_delay_ms = 300;
    PtySession s(o);
    ASSERT_TRUE(show(s, {data}, 54, 14)) << framed(s.emulator->screen_text());
    ASSERT_TRUE(s.wait_until([&] { return s.replies_sent == 1 && s.unread_input() == 0; }))
        << "the late report reached the program";
    EXPECT_FALSE(s.wait_for_state(JobState::exited, 300)) << "the report was taken as a key";
    // No answer in time: the cursor counts as at the top left.
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    expect_window_until_a_key(s, w, 1, 1);
}

TEST_F(WindowTest, should_not_leave_a_late_cursor_report_to_the_next_program)
{
    // A key typed ahead closes the window as soon as it is drawn, before
    // the terminal's answer, 300 ms late, has come: the viewer takes it
    // on its way out, so that the shell's next read does not get it as
    // typed, and leaves what is typed afterwards to that read.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    PtyOptions o = options();
    o.reply_delay_ms = 300;
    PtySession s(o);
    std::string script = std::string(PITHIES_BINARY) + " /A " + data + "; read -r line; printf '[%s]\\n' \"$line\"";
    ASSERT_TRUE(s.start({"/bin/sh", "-c", script}, backdrop(80, 25), "x"));
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    // Typed once the viewer has ended, as the terminal's own mode again
    // reads it.
    ASSERT_TRUE(s.wait_until([&] {
        return s.replies_sent == 1 && erased_mismatches(*s.emulator, w).empty() && same_mode(s.mode(), s.first_mode);
    })) << erased_mismatches(*s.emulator, w);
    s.type("ls\r");
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_NE(s.output.find("[ls]"), std::string::npos) << testing::PrintToString(s.output.substr(s.output.rfind('[')));
    EXPECT_EQ(s.emulator->screen_text().find("1;"), std::string::npos) << framed(s.emulator->screen_text());
}

TEST_F(WindowTest, should_take_a_report_of_no_cell_for_no_answer_and_no_key)
{
    // Something on the way answers first with a report that names no
    // cell of this 80 x 25 terminal; the terminal's own answer follows.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    for (const char* bogus : {"\x1b[0;0R", "\x1b[26;5R", "\x1b[20;81R"}) {
        PtyOptions o = options();
        o.reply_first = bogus;
        PtySession s(o);
        ASSERT_TRUE(show(s, {data}, 54, 14)) << (bogus + 1) << framed(s.emulator->screen_text());
        // The true answer after it is taken.
        expect_window_until_a_key(s, w, 5, 20, bogus + 1);
    }
}

TEST_F(WindowTest, should_blank_the_window_when_a_signal_ends_the_program)
{
    struct Case {
        int signal_number;
        const char* typed;   // sent from the keyboard rather than by kill
        bool by_itself;      // the program ends by the signal, not with 128 + n
    };
    std::vector<Case> cases = {
        {SIGINT, "\x03", false}, {SIGTERM, nullptr, false}, {SIGHUP, nullptr, false},
        {SIGQUIT, "\x1c", false}, {SIGUSR1, nullptr, true},
    };
    if (console_catches_crash_signals)
        cases.push_back({SIGSEGV, nullptr, true});
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    for (const Case& c : cases) {
        const char* name = strsignal(c.signal_number);
        PtySession s(options());
        ASSERT_TRUE(show(s, {data}, 54, 14)) << name;
        if (c.typed)
            s.type(c.typed);
        else
            s.signal(c.signal_number);
        if (c.by_itself) {
            ASSERT_TRUE(s.wait_for_state(JobState::signaled)) << name;
            EXPECT_EQ(s.end_signal, c.signal_number);
        } else {
            ASSERT_TRUE(s.wait_for_state(JobState::exited)) << name;
            EXPECT_EQ(s.exit_code, 128 + c.signal_number) << name;
        }
        EXPECT_TRUE(s.wait_until([&] { return erased_mismatches(*s.emulator, w).empty(); }, 2000))
            << name << "\n" << erased_mismatches(*s.emulator, w);
        EXPECT_TRUE(backdrop_kept(*s.emulator, w)) << name;
        EXPECT_EQ(s.emulator->cursor_x(), 5) << "the cursor goes back as after a key: " << name;
        EXPECT_EQ(s.emulator->cursor_y(), 20) << name;
        EXPECT_TRUE(s.emulator->cursor_visible()) << name;
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << name;
    }
}

// Every signal number the system has whose default action ends a
// program, the real-time ones included, and that a program may catch:
// not SIGKILL and SIGSTOP, not those the C library keeps for itself,
// and under a sanitizer not the crash signals, which stay its own.
std::vector<int> every_ending_signal()
{
    std::vector<int> numbers;
    const int not_ending[] = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};
    const int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
    for (int number = 1; number <= SIGRTMAX; number++) {
        struct sigaction now;
        bool excluded = sigaction(number, nullptr, &now) != 0;
        for (int other : not_ending)
            excluded = excluded || number == other;
        for (int crash : crashes)
            excluded = excluded || (!console_catches_crash_signals && number == crash);
        if (!excluded)
            numbers.push_back(number);
    }
    return numbers;
}

TEST_F(WindowTest, should_put_the_terminal_right_whatever_signal_ends_the_program)
{
    // Each ends the program by itself, once the window is blanked and
    // the terminal's mode is back, but for the five that end it with 128
    // plus their number.
    const int exiting[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    std::vector<int> numbers = every_ending_signal();
    EXPECT_GE(numbers.size(), 40u) << "the real-time signals are among them";
    for (int number : numbers) {
        std::string name = std::to_string(number) + " (" + strsignal(number) + ")";
        bool exits = std::find(std::begin(exiting), std::end(exiting), number) != std::end(exiting);
        PtySession s(options());
        ASSERT_TRUE(show(s, {data}, 54, 14)) << name;
        ASSERT_TRUE(s.wait_until([&] { return (s.mode().c_lflag & (ICANON | ECHO)) == 0; })) << name;
        s.signal(number);
        if (exits) {
            ASSERT_TRUE(s.wait_for_state(JobState::exited)) << name;
            EXPECT_EQ(s.exit_code, 128 + number) << name;
        } else {
            ASSERT_TRUE(s.wait_for_state(JobState::signaled)) << name;
            EXPECT_EQ(s.end_signal, number) << "the parent sees what ended it: " << name;
        }
        EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << name;
        EXPECT_TRUE(s.wait_until([&] { return erased_mismatches(*s.emulator, w).empty(); }, 2000))
            << name << "\n" << erased_mismatches(*s.emulator, w);
        EXPECT_EQ(s.emulator->cursor_x(), 5) << name;
        EXPECT_EQ(s.emulator->cursor_y(), 20) << name;
        EXPECT_TRUE(s.emulator->cursor_visible()) << name;
    }
}

TEST_F(WindowTest, should_paint_the_window_again_when_it_goes_on_after_a_stop)
{
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
    PtySession s(options());
    ASSERT_TRUE(show(s, {data}, 54, 14));
    s.type("\x1a");   // Ctrl-Z
    ASSERT_TRUE(s.wait_for_state(JobState::stopped));
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode)) << "the shell gets its own mode back";
    s.take_terminal();
    ASSERT_TRUE(s.wait_until([&] { return !s.job_in_foreground(); }));
    // The shell writes over the window while the program is stopped.
    s.emulator->feed("\x1b[H\x1b[2J[1]+  Stopped    pithies\r\n$ fg\r\npithies\r\n");
    s.foreground();
    ASSERT_TRUE(s.wait_until([&] { return window_mismatches(*s.emulator, w).empty(); }))
        << window_mismatches(*s.emulator, w);
    ASSERT_TRUE(s.wait_until([&] { return (s.mode().c_lflag & (ICANON | ECHO)) == 0; })) << "keys without Enter again";
    expect_window_until_a_key(s, w, 5, 20);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(WindowTest, should_put_the_cursor_back_where_it_was_on_a_terminal_over_255)
{
    // The window is centred on the first 255 columns and rows; the
    // cursor goes back to where it really was.
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    const Window w = {112, 124, 141, 129, " Monday's Thought... ", {"Hello", "World"}, 0, 113, 128};
    PtySession s(options(monday, 300, 300));
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}, "\x1b[280;290H"));
    ASSERT_TRUE(s.wait_until([&] { return s.emulator->glyph(141, 129) == bottom_right; }));
    expect_window_until_a_key(s, w, 290, 280);
}

TEST_F(WindowTest, should_show_an_entry_too_large_for_the_window_as_glyphs)
{
    // Raw, the entry would hide the cursor, switch to the alternate
    // screen and turn the text red for good.
    std::string data = dir.write("large.dat", "\x1b[?25l\x1b[?1049h\x1b[31mHello|World\r\n");
    PtySession s(options(monday, 31, 25));
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 1);
    const Emulator& e = *s.emulator;
    std::string screen = e.screen_text();
    EXPECT_NE(screen.find("Following saying is too large f\nor window mode!\n"
                          "\xe2\x86\x90[?25l\xe2\x86\x90[?1049h\xe2\x86\x90[31mHello|World\n"),
              std::string::npos) << framed(screen);
    EXPECT_FALSE(e.alternate_screen);
    EXPECT_TRUE(e.cursor_visible());
    EXPECT_EQ(e.bells, 1) << "the message's own bell";
    s.emulator->feed("Z");
    EXPECT_EQ(e.foreground(e.cursor_x() - 1, e.cursor_y()), -1) << "the shell's text in its own colours";
}

TEST_F(WindowTest, should_draw_and_blank_the_window_in_the_terminal_s_own_colours_with_no_color)
{
    std::string data = dir.write("hello.dat", "Hello|World\r\n");
    for (const char* colorset : {"/C1", "/C6"}) {
        PtyOptions o = options();
        o.env.push_back("NO_COLOR=1");
        PtySession s(o);
        ASSERT_TRUE(show(s, {colorset, data}, 54, 14)) << framed(s.emulator->screen_text());
        const Window w = {25, 9, 54, 14, " Monday's Thought... ", {"Hello", "World"}, 0, 26, 13};
        // The cells that differ, in glyph or by a colour of their own.
        auto mismatches = [&](bool erased) {
            std::string report;
            for (int y = w.top; y <= w.bottom; y++) {
                for (int x = w.left; x <= w.right; x++) {
                    Cell got = {s.emulator->glyph(x, y), s.emulator->foreground(x, y), s.emulator->background(x, y)};
                    unsigned glyph = erased ? ' ' : expected_cell(w, x, y).glyph;
                    if (got.glyph != glyph || got.foreground != -1 || got.background != -1)
                        report += "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(got) + "\n";
                }
            }
            return report;
        };
        EXPECT_EQ(mismatches(false), "") << colorset << framed(s.emulator->screen_text());
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_EQ(mismatches(true), "") << colorset << ": blanked in default colours, not on black";
        std::string colored;
        for (const std::string& sgr : sgr_parameters(s.output))
            colored += sgr == "0" ? "" : sgr + " ";
        EXPECT_EQ(colored, "") << colorset << ": no colour, only SGR 0";
        EXPECT_FALSE(sgr_parameters(s.output).empty()) << colorset << ": the window sets the terminal's own colours";
    }
}

// A UTF-8 data file's entry: 学而时习之 (10 columns), then e with a
// combining acute, ❤ with U+FE0F (two columns, which libvterm draws in
// one) and Ж (6 columns), so a frame of 30 x 6 at (25, 9).
const std::string utf8_entry = "\xE5\xAD\xA6\xE8\x80\x8C\xE6\x97\xB6\xE4\xB9\xA0\xE4\xB9\x8B|"
                               "e\xCC\x81 \xE2\x9D\xA4\xEF\xB8\x8F \xD0\x96\r\n";
const Window utf8_window = {25, 9, 54, 14, " Monday's Thought... ", {}, 0, 26, 13};

// The frame's border and title, in the UTF-8 glyphs or, outside a
// UTF-8 locale, in ASCII: one line each, empty when all are in place.
std::string border_mismatches(const Emulator& e, const Window& w, bool utf8)
{
    std::string report;
    for (int y = w.top; y <= w.bottom; y++) {
        for (int x = w.left; x <= w.right; x++) {
            if (x > w.left && x < w.right && y > w.top && y < w.bottom)
                continue;
            unsigned want = expected_cell(w, x, y).glyph;
            if (!utf8)
                want = want == vertical ? '|' : want == horizontal ? '-' : want > 0x7F ? '+' : want;
            if (e.glyph(x, y) != want)
                report += "(" + std::to_string(x) + ", " + std::to_string(y) + ") U+" + std::to_string(e.glyph(x, y)) + "\n";
        }
    }
    return report.empty() ? report : report + framed(e.screen_text());
}

TEST_F(WindowTest, should_draw_a_utf8_entry_whole_in_a_frame_measured_in_columns)
{
    std::string data = dir.write("utf8.dat", "\xEF\xBB\xBF" + utf8_entry);
    for (bool utf8 : {true, false}) {
        PtySession s(options(monday, 80, 25, utf8 ? "C.UTF-8" : "C"));
        const char* where = utf8 ? "C.UTF-8" : "C";
        std::vector<std::string> argv = {PITHIES_BINARY, "/A", data};
        ASSERT_TRUE(s.start(argv, backdrop(80, 25))) << where;
        unsigned corner = utf8 ? static_cast<unsigned>(bottom_right) : '+';
        ASSERT_TRUE(s.wait_until([&] { return s.emulator->glyph(54, 14) == corner; }))
            << where << framed(s.emulator->screen_text());
        const Emulator& e = *s.emulator;
        EXPECT_EQ(border_mismatches(e, utf8_window, utf8), "") << where;
        EXPECT_TRUE(backdrop_kept(e, utf8_window)) << where << framed(e.screen_text());
        if (utf8) {
            const char* const line_1[] = {"\xE5\xAD\xA6", "", "\xE8\x80\x8C", "", "\xE6\x97\xB6", "",
                                          "\xE4\xB9\xA0", "", "\xE4\xB9\x8B", "", " "};
            for (int i = 0; i < 11; i++)
                EXPECT_EQ(e.cell_text(29 + i, 11), line_1[i]) << "column " << 29 + i;
            EXPECT_EQ(e.width(29, 11), 2) << "a wide character in two cells";
            const char* const line_2[] = {"e\xCC\x81", " ", "\xE2\x9D\xA4\xEF\xB8\x8F", " ", " ", "\xD0\x96", " "};
            for (int i = 0; i < 7; i++)
                EXPECT_EQ(e.cell_text(29 + i, 12), line_2[i]) << "column " << 29 + i;
        } else {
            EXPECT_EQ(e.row_text(11).substr(24, 30), "|   ??????????               |");
            EXPECT_EQ(e.row_text(12).substr(24, 30), "|   e ?? ?                   |");
        }
        EXPECT_EQ(e.cursor_x(), 5) << where;
        EXPECT_EQ(e.cursor_y(), 20) << where;
        s.type("x");
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << where;
        EXPECT_EQ(s.exit_code, 0) << where;
        EXPECT_EQ(erased_mismatches(*s.emulator, utf8_window), "") << where;
        EXPECT_TRUE(backdrop_kept(*s.emulator, utf8_window)) << where;
        EXPECT_EQ(s.output.find("\xEF\xBB\xBF"), std::string::npos) << "the mark is never drawn";
    }
}

TEST_F(WindowTest, should_paint_a_utf8_window_again_after_a_stop_and_blank_it_at_a_signal)
{
    std::string data = dir.write("utf8.dat", "\xEF\xBB\xBF" + utf8_entry);
    PtySession s(options());
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}, backdrop(80, 25)));
    ASSERT_TRUE(s.wait_until([&] { return s.emulator->glyph(54, 14) == bottom_right; }));
    // The window's rows, a cell at a time.
    auto window_rows = [&] {
        std::string rows;
        for (int y = utf8_window.top; y <= utf8_window.bottom; y++) {
            for (int x = utf8_window.left; x <= utf8_window.right; x++)
                rows += s.emulator->cell_text(x, y) + "/";
            rows += "\n";
        }
        return rows;
    };
    std::string drawn = window_rows();
    s.type("\x1a");   // Ctrl-Z
    ASSERT_TRUE(s.wait_for_state(JobState::stopped));
    s.take_terminal();
    ASSERT_TRUE(s.wait_until([&] { return !s.job_in_foreground(); }));
    s.emulator->feed("\x1b[H\x1b[2J[1]+  Stopped    pithies\r\n$ fg\r\npithies\r\n");
    s.foreground();
    ASSERT_TRUE(s.wait_until([&] { return border_mismatches(*s.emulator, utf8_window, true).empty(); }))
        << border_mismatches(*s.emulator, utf8_window, true);
    EXPECT_EQ(window_rows(), drawn);
    EXPECT_EQ(s.emulator->cell_text(29, 11), "\xE5\xAD\xA6") << framed(s.emulator->screen_text());
    EXPECT_EQ(s.emulator->width(29, 11), 2);
    EXPECT_EQ(s.emulator->cell_text(34, 12), "\xD0\x96");

    s.signal(SIGTERM);
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 128 + SIGTERM);
    EXPECT_TRUE(s.wait_until([&] { return erased_mismatches(*s.emulator, utf8_window).empty(); }, 2000))
        << erased_mismatches(*s.emulator, utf8_window);
    EXPECT_EQ(s.emulator->cursor_x(), 5);
    EXPECT_EQ(s.emulator->cursor_y(), 20);
    EXPECT_TRUE(same_mode(s.mode(), s.first_mode));
}

TEST_F(WindowTest, should_show_a_utf8_entry_too_large_for_the_window_as_characters)
{
    // 學 is two columns: 14 of them, with the line end, make a frame of 38
    // columns, which leaves a screen of 39 one column too few.
    std::string line;
    for (int i = 0; i < 14; i++)
        line += "\xE5\xAD\xB8";
    std::string data = dir.write("large.dat", "\xEF\xBB\xBF" + line + "\r\n");
    PtySession s(options(monday, 39, 25));
    ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", data}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited));
    EXPECT_EQ(s.exit_code, 1);
    EXPECT_NE(s.emulator->screen_text().find("Following saying is too large for windo\nw mode!\n" + line + "\n"),
              std::string::npos) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.output.find("\xE2\x95"), std::string::npos) << "no frame is drawn";
    EXPECT_EQ(s.output.find("\xEF\xBB\xBF"), std::string::npos) << "nor the mark";
}

} // namespace
