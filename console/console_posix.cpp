// The console on a POSIX terminal: its copy of the screen painted on
// the terminal, the cursor asked of it, and keys read from standard
// input. With terminal_posix, which holds the terminal's modes and the
// signal handlers, the only place that changes terminal modes and
// writes escape sequences.
//
// A run takes the console through these stages, in this order, each
// once at most; a stage has done all that the ones before it did
// (console.stage):
//
//   untouched        nothing
//   size known       /dev/tty opened, its size read (screen_size)
//   set up           the copy of the screen made; where to paint and
//                    whether standard input is the console's terminal
//                    decided (the first other operation)
//   terminal held    the signal handlers installed and the restore at
//                    exit registered, just before the console first
//                    asks for the cursor, takes the key mode or paints
//                    (a run with no terminal never gets here)
//   given back       drawing sent, a late cursor report taken, the
//                    terminal's modes put back (at exit)
//
// While the terminal is held, the key mode and what has been painted
// come and go with stops and continues; terminal_posix keeps them, for
// its handlers. Beside the stages, two things run their own course:
// the cursor's place (asked of the terminal at most once, before any
// drawing; an answer that came late is waited for, console.cursor) and
// the exit screen (rehearsed, then dropped once newer drawing is sent,
// console.exit_screen).
#include "console/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/console_config.h"
#include "console/environment.h"
#include "console/keys.h"
#include "console/model.h"
#include "console/render.h"
#include "console/terminal_posix.h"
#include "platform/clock.h"

namespace {

// The cursor where the copy of the screen cannot hold it: beyond the
// first 255 columns or rows of a larger terminal.
struct FarCursor {
    bool active;
    bool unsent;
    int x, y;
};

// Screen cells from (left, top) to (right, bottom); top 0: none.
struct Box {
    int left, top, right, bottom;
};

// How far a run has taken the console (above).
enum Stage {
    stage_untouched,
    stage_size_known,
    stage_set_up,
    stage_terminal_held,
    stage_given_back,
};

// The cursor's place as the terminal knows it.
enum CursorQuery {
    cursor_unasked,          // where_x and where_y would ask the terminal
    cursor_settled,          // asked and answered, no terminal to ask, or
                             // the console has drawn: never asked again
    cursor_report_late,      // asked, no answer in time: the report may
                             // still come, and is waited for at the way out;
                             // where standard input reads that terminal
                             // (stdin_is_console), it is also taken out of
                             // the keys when it comes
};

// The piece a signal that ends the program shows first.
enum ExitScreen {
    exit_screen_current,     // none, or made for what the terminal shows
    exit_screen_rehearsing,  // being drawn: nothing is sent meanwhile
    exit_screen_stale,       // drawn over since: dropped at the next send
};

struct Console {
    Stage stage;
    ScreenSize size;
    int terminal_width;       // the terminal's own size, above the cap
    int terminal_height;      // too; 0 where it gives none
    int paint_fd;             // where the screen is drawn: the terminal, or -1
    bool stdin_is_console;    // standard input reads the console's terminal
    CursorQuery cursor;
    int64_t query_sent_ms;    // when the cursor was asked for
    RenderState render;
    FarCursor far;
    Box last_paint;           // the cells the last paint sent
    ExitScreen exit_screen;
    FarCursor far_before_rehearsal;
    unsigned char input[256]; // bytes read from standard input, not yet keys
    int input_count;
    bool input_ended;
    int pending_scan;         // the second code of an extended key, or -1
    const char* prompt;       // in front of the key waited for, or nullptr
};

Console console = {};
ConsoleModel model;
ConsoleModel model_before_rehearsal;
char output[console_output_size];

// A terminal answers tcgetsid only to a process it is the controlling
// terminal of, and a process has one at most.
bool is_controlling_terminal(int fd)
{
    return tcgetsid(fd) != -1;
}

// Standard input in key mode, where it is a terminal.
void take_input_mode()
{
    if (console.stdin_is_console)
        terminal_take_key_mode(&terminal.modes[0]);
    else if (terminal.modes[1].fd >= 0)
        terminal_take_key_mode(&terminal.modes[1]);
}

void restore_console();

// Before the console first touches the terminal (the cursor query, the
// first wait for a key or the first paint): the signal handlers, and
// the restore at exit. Until then signals keep their usual effect.
void prepare_way_back()
{
    if (console.stage >= stage_terminal_held)
        return;
    console.stage = stage_terminal_held;
    terminal_catch_signals();
    std::atexit(restore_console);
}

// Bytes that arrived on the terminal while the console waited for its
// cursor report: keys typed ahead, kept for read_key when standard input
// is that terminal.
void keep_typed_ahead(const unsigned char* bytes, int count)
{
    if (!console.stdin_is_console)
        return;
    int room = static_cast<int>(sizeof console.input) - console.input_count;
    if (count > room)
        count = room;
    if (count > 0) {
        std::memcpy(console.input + console.input_count, bytes, static_cast<size_t>(count));
        console.input_count += count;
    }
}

// Asks the terminal where its cursor is and waits a little for the
// answer, a report of one of its cells; reports of no cell are dropped
// on the way. Returns whether it answered in time. Without an answer
// the report that may still come is dropped from the keys when it does.
bool query_cursor(int* x, int* y)
{
    if (!terminal_write_all(terminal.tty_fd, "\x1b[6n", 4))
        return false;
    console.query_sent_ms = clock_monotonic_ms();
    unsigned char reply[64];
    int count = 0;
    int64_t deadline = clock_monotonic_ms() + cursor_report_wait_ms;
    // Each pass needs a byte from the terminal, so this ends even on a
    // clock that stands still.
    for (int pass = 0; pass < 64; pass++) {
        int64_t remaining = deadline - clock_monotonic_ms();
        if (remaining <= 0)
            break;
        struct pollfd ready = {terminal.tty_fd, POLLIN, 0};
        int polled = poll(&ready, 1, static_cast<int>(remaining));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        ssize_t got = read(terminal.tty_fd, reply + count, sizeof reply - static_cast<size_t>(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        count += static_cast<int>(got);
        CursorReport report;
        while (cursor_report_find(reply, count, console.terminal_width, console.terminal_height, &report)) {
            keep_typed_ahead(reply, report.start);
            int after = report.start + report.length;
            count -= after;
            std::memmove(reply, reply + after, static_cast<size_t>(count));
            if (report.on_screen) {
                keep_typed_ahead(reply, count);
                *x = report.column;
                *y = report.row;
                return true;
            }
        }
        if (count == static_cast<int>(sizeof reply)) {
            // Keep the tail, where a report may be starting.
            constexpr int tail = 16;
            keep_typed_ahead(reply, count - tail);
            std::memmove(reply, reply + count - tail, tail);
            count = tail;
        }
    }
    keep_typed_ahead(reply, count);
    console.cursor = cursor_report_late;
    return false;
}

// Takes out of the key input the cursor report that came after its wait
// had run out: one query, one answer. Reports of no cell are dropped on
// the way; reports after the answer stay keys (xterm sends Shift-F3 as
// one).
void drop_late_report()
{
    CursorReport report;
    while (console.cursor == cursor_report_late && console.stdin_is_console &&
           cursor_report_find(console.input, console.input_count, console.terminal_width, console.terminal_height,
                              &report)) {
        int after = report.start + report.length;
        std::memmove(console.input + report.start, console.input + after,
                     static_cast<size_t>(console.input_count - after));
        console.input_count -= report.length;
        if (report.on_screen)
            console.cursor = cursor_settled;
    }
}

// At a normal way out, a cursor report still on its way would reach the
// program that reads the terminal next (a shell shows it as typed). So
// while the terminal may yet answer, it is read a byte at a time until
// the answer has come: what was typed before it is lost with it, since
// a terminal cannot be looked at without reading, and what comes after
// it stays for the next program.
void take_report_on_the_way_out()
{
    int tty = terminal.tty_fd;
    if (console.cursor != cursor_report_late || !terminal.modes[0].changed || !terminal_in_foreground(tty))
        return;
    console.cursor = cursor_settled;
    unsigned char seen[64];
    int count = 0;
    // The report may have begun among the keys not taken yet.
    if (console.stdin_is_console) {
        count = console.input_count < 16 ? console.input_count : 16;
        std::memcpy(seen, console.input + console.input_count - count, static_cast<size_t>(count));
    }
    int64_t deadline = console.query_sent_ms + late_report_wait_ms;
    for (;;) {
        int64_t remaining = deadline - clock_monotonic_ms();
        if (remaining <= 0)
            return;
        struct pollfd ready = {tty, POLLIN, 0};
        int polled = poll(&ready, 1, static_cast<int>(remaining));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return;
        ssize_t got = read(tty, seen + count, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        count++;
        CursorReport report;
        if (cursor_report_find(seen, count, console.terminal_width, console.terminal_height, &report)) {
            if (report.on_screen)
                return;
            // A report of no cell: the answer may still follow.
            count = 0;
        }
        if (count == static_cast<int>(sizeof seen)) {
            constexpr int tail = 16;
            std::memmove(seen, seen + count - tail, tail);
            count = tail;
        }
    }
}

// Sets the console up on the first call of any operation but
// screen_size. Nothing here writes to the terminal or changes it.
void start()
{
    if (console.stage >= stage_set_up)
        return;
    ScreenSize size = screen_size();
    console.stage = stage_set_up;
    console.pending_scan = -1;
    bool tty_usable = terminal.tty_fd >= 0 && terminal_in_foreground(terminal.tty_fd);
    bool stdin_tty = isatty(STDIN_FILENO);
    console.stdin_is_console = terminal.tty_fd >= 0 && stdin_tty && is_controlling_terminal(STDIN_FILENO);
    console.paint_fd = tty_usable ? terminal.tty_fd : -1;
    // The locale matters only for what is painted.
    render_start(&console.render, tty_usable && console_locale_is_utf8(), console_colors_allowed());

    terminal.modes[0].fd = terminal.tty_fd;
    terminal.modes[1].fd = stdin_tty && !console.stdin_is_console ? STDIN_FILENO : -1;
    model_init(&model, size.width, size.height, 1, 1);
}

// Where the terminal says its cursor is, before anything is drawn: in
// the copy of the screen, or beyond it.
void place_cursor(int x, int y)
{
    if (x > model.width || y > model.height)
        console.far = FarCursor{true, false, x, y};
    model_place_cursor(&model, x, y);
}

// The first look at the cursor, before anything is drawn, asks the
// terminal. That takes the key mode, so that the answer is neither
// echoed nor held back for a line.
void ask_cursor()
{
    if (console.cursor != cursor_unasked)
        return;
    console.cursor = cursor_settled;
    if (console.paint_fd < 0)
        return;
    prepare_way_back();
    terminal_take_key_mode(&terminal.modes[0]);
    int x = 1;
    int y = 1;
    if (terminal.modes[0].changed && query_cursor(&x, &y))
        place_cursor(x, y);
}

// What every operation that changes cells or moves the cursor does
// first. The exit screen was made for the screen before: it goes once
// the new drawing is sent, and until then still puts the screen right.
void before_drawing()
{
    start();
    if (console.cursor == cursor_unasked)
        console.cursor = cursor_settled;
    if (console.exit_screen != exit_screen_rehearsing)
        console.exit_screen = exit_screen_stale;
}

// Notes the box around the cells about to be painted: what a repaint
// sends again.
void note_paint()
{
    Box box = {model.width + 1, 0, 0, 0};
    for (int y = model.dirty_top; y != 0 && y <= model.dirty_bottom; y++) {
        for (int x = 1; x <= model.width; x++) {
            if (!model.dirty[y - 1][x - 1])
                continue;
            if (box.top == 0)
                box.top = y;
            box.bottom = y;
            box.left = x < box.left ? x : box.left;
            box.right = x > box.right ? x : box.right;
        }
    }
    if (box.top != 0)
        console.last_paint = box;
}

// The move that takes the terminal's cursor beyond the copy of the
// screen. The painter no longer knows where the cursor is.
size_t put_far_cursor(char* out, size_t capacity, RenderState* state)
{
    int length = std::snprintf(out, capacity, "\x1b[%d;%dH", console.far.y, console.far.x);
    console.far.unsent = false;
    state->x = 0;
    state->y = 0;
    return length > 0 ? static_cast<size_t>(length) : 0;
}

// Sends painted bytes to the terminal. False when it no longer takes
// them; the copy of the screen is kept alone from then on.
bool send_paint(const char* bytes, size_t length)
{
    prepare_way_back();
    terminal.painted = 1;
    if (terminal_write_all(console.paint_fd, bytes, length))
        return true;
    console.paint_fd = -1;
    model_drop_changes(&model);
    return false;
}

void flush_output()
{
    if (console.stage < stage_set_up || console.exit_screen == exit_screen_rehearsing)
        return;
    if (console.paint_fd < 0) {
        model_drop_changes(&model);
        return;
    }
    if (console.exit_screen == exit_screen_stale) {
        terminal.exit_screen_length = 0;
        console.exit_screen = exit_screen_current;
    }
    note_paint();
    bool finished = false;
    bool sent = false;
    while (!finished) {
        size_t length = render_changes(&model, &console.render, output, sizeof output, &finished);
        // The cursor beyond the copy goes in the same piece; the painter
        // leaves room for it.
        if (finished && console.far.active && (length > 0 || sent || console.far.unsent))
            length += put_far_cursor(output + length, sizeof output - length, &console.render);
        if (length == 0)
            break;
        if (!send_paint(output, length))
            return;
        sent = true;
    }
}

// Paints once more what the console sent last, over whatever the shell
// wrote while the program was stopped.
void repaint()
{
    const Box& box = console.last_paint;
    if (box.top == 0)
        return;
    model_mark_changed(&model, box.left, box.top, box.right, box.bottom);
    // The terminal's cursor and colours are not known after the shell.
    render_start(&console.render, console.render.utf8, console.render.colors);
    console.far.unsent = console.far.active;
    flush_output();
}

// The prompt of the key waited for, once more on the cursor's line,
// over whatever the shell left there.
void write_prompt_again()
{
    if (console.prompt == nullptr || !console_stdout_is_terminal() || !terminal_in_foreground(STDOUT_FILENO))
        return;
    terminal_write_all(STDOUT_FILENO, "\r", 1);
    terminal_write_all(STDOUT_FILENO, console.prompt, std::strlen(console.prompt));
    terminal_write_all(STDOUT_FILENO, "\x1b[K", 3);
}

// After SIGCONT: back in the foreground, the screen is painted again,
// and a prompt written again. The key mode comes back at the wait for a
// key.
void take_up_after_continue()
{
    if (!terminal.continued)
        return;
    terminal.continued = 0;
    if (terminal_in_foreground(console.paint_fd))
        repaint();
    write_prompt_again();
}

// The way out: what is drawn goes to the terminal, then the terminal's
// own mode comes back. Registered as the terminal is first held; safe
// to call more than once.
void restore_console()
{
    if (console.stage != stage_terminal_held)
        return;
    console.stage = stage_given_back;
    flush_output();
    take_report_on_the_way_out();
    terminal_give_back(false);
    terminal_release_signals();
}

// Polls standard input and reads what it has, taking the terminal up
// again after a stop on the way. SIGCONT, held off by the caller, comes
// through only while polling and reading, so that it cannot slip in
// between the look at it and the wait, and a read stopped in the
// background comes back from it.
int poll_input(int timeout_ms, const sigset_t* polling_mask, const sigset_t* held, int room)
{
    struct timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    for (;;) {
        take_up_after_continue();
        take_input_mode();
        struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
        int polled = ppoll(&ready, 1, timeout_ms < 0 ? nullptr : &timeout, polling_mask);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0 || (ready.revents & POLLNVAL))
            return -1;
        if (polled == 0)
            return 0;
        sigprocmask(SIG_SETMASK, polling_mask, nullptr);
        ssize_t got = read(STDIN_FILENO, console.input + console.input_count, static_cast<size_t>(room));
        int read_errno = errno;
        sigprocmask(SIG_BLOCK, held, nullptr);
        errno = read_errno;
        if (got > 0) {
            console.input_count += static_cast<int>(got);
            drop_late_report();
            return static_cast<int>(got);
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1;
    }
}

// Reads what standard input has within timeout_ms (-1: as long as it
// takes). Returns the number of bytes read (a late cursor report among
// them is taken out again), 0 when none came in time, or -1 at the end
// of the input or on an error that ends it.
int fill_input(int timeout_ms)
{
    int room = static_cast<int>(sizeof console.input) - console.input_count;
    if (room == 0)
        return 0;
    sigset_t hold;
    sigset_t outside;
    sigemptyset(&hold);
    sigaddset(&hold, SIGCONT);
    sigprocmask(SIG_BLOCK, &hold, &outside);
    terminal_set_continue_restarts(false);
    int got = poll_input(timeout_ms, &outside, &hold, room);
    terminal_set_continue_restarts(true);
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    return got;
}

void take_input(int count)
{
    console.input_count -= count;
    std::memmove(console.input, console.input + count, static_cast<size_t>(console.input_count));
}

// What every operation on keys does first: what is drawn is sent, and
// standard input goes in key mode where it is a terminal.
void begin_key_wait()
{
    start();
    flush_output();
    if (terminal.tty_fd >= 0 || terminal.modes[1].fd >= 0)
        prepare_way_back();
    take_input_mode();
}

// The next key from the input, waiting for one if need be.
int decode_next_key()
{
    for (;;) {
        if (console.input_count == 0) {
            if (console.input_ended || fill_input(-1) < 0) {
                console.input_ended = true;
                return key_end_of_input;
            }
            continue;
        }
        KeyDecode key = key_decode(console.input, console.input_count, console.input_ended);
        if (key.consumed == 0) {
            // The start of a sequence: wait a little for the rest.
            int got = fill_input(lone_escape_wait_ms);
            if (got < 0)
                console.input_ended = true;
            if (got != 0)
                continue;
            key = key_decode(console.input, console.input_count, true);
        }
        take_input(key.consumed);
        if (key.scan >= 0)
            console.pending_scan = key.scan;
        return key.code;
    }
}

} // namespace

static_assert(console_max_dimension <= 255, "a ScreenSize holds each dimension in a byte");

ScreenSize screen_size()
{
    if (console.stage == stage_untouched) {
        console.stage = stage_size_known;
        terminal.tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        int width = console_default_width;
        int height = console_default_height;
        struct winsize ws;
        if (terminal.tty_fd >= 0 && ioctl(terminal.tty_fd, TIOCGWINSZ, &ws) == 0) {
            if (ws.ws_col > 0)
                width = ws.ws_col;
            if (ws.ws_row > 0)
                height = ws.ws_row;
            console.terminal_width = ws.ws_col;
            console.terminal_height = ws.ws_row;
        }
        if (width > console_max_dimension)
            width = console_max_dimension;
        if (height > console_max_dimension)
            height = console_max_dimension;
        console.size = ScreenSize{static_cast<unsigned char>(width), static_cast<unsigned char>(height)};
    }
    return console.size;
}

bool set_window(int left, int top, int right, int bottom)
{
    before_drawing();
    bool taken = model_set_window(&model, left, top, right, bottom);
    if (taken)
        console.far.active = false;
    return taken;
}

void clear_window()
{
    before_drawing();
    console.far.active = false;
    model_clear_window(&model);
}

void set_text_color(int color)
{
    start();
    model_set_text_color(&model, color);
}

void set_text_background(int color)
{
    start();
    model_set_text_background(&model, color);
}

void goto_xy(int x, int y)
{
    before_drawing();
    bool whole_screen = model.left == 1 && model.top == 1 && model.right == model.width && model.bottom == model.height;
    bool beyond = x > model.width || y > model.height;
    if (whole_screen && beyond && x >= 1 && y >= 1 && x <= console.terminal_width && y <= console.terminal_height) {
        console.far = FarCursor{true, true, x, y};
        return;
    }
    if (x >= 1 && y >= 1 && x <= model.right - model.left + 1 && y <= model.bottom - model.top + 1)
        console.far.active = false;
    model_goto_xy(&model, x, y);
}

int where_x()
{
    start();
    ask_cursor();
    return console.far.active ? console.far.x - model.left + 1 : model_where_x(&model);
}

int where_y()
{
    start();
    ask_cursor();
    return console.far.active ? console.far.y - model.top + 1 : model_where_y(&model);
}

void console_write_char(int byte)
{
    before_drawing();
    console.far.active = false;
    unsigned char stored = static_cast<unsigned char>(byte);
    model_write(&model, &stored, 1);
}

void console_write_text(const char* text)
{
    before_drawing();
    console.far.active = false;
    model_write(&model, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void console_write_utf8(const char* text, size_t start, size_t length)
{
    before_drawing();
    console.far.active = false;
    model_write_utf8(&model, text, start, length);
}

void console_flush()
{
    flush_output();
}

bool console_can_draw_window()
{
    // Standard output and TERM first: where either rules a window out,
    // the terminal need not be set up to tell.
    if (!console_stdout_is_terminal() || !console_term_places_cursor())
        return false;
    start();
    return console.paint_fd >= 0;
}

void console_begin_exit_screen()
{
    start();
    terminal.exit_screen_length = 0;
    model_copy(&model_before_rehearsal, &model);
    console.far_before_rehearsal = console.far;
    console.exit_screen = exit_screen_rehearsing;
}

void console_end_exit_screen()
{
    if (console.exit_screen != exit_screen_rehearsing)
        return;
    // Made for a terminal in any state: what was drawn before may not
    // have reached it yet, or only in part, and after a stop the shell
    // has had it.
    RenderState state;
    render_start(&state, console.render.utf8, console.render.colors);
    bool finished = false;
    size_t length = render_changes(&model, &state, terminal_exit_screen, sizeof terminal_exit_screen, &finished);
    if (finished && console.far.active)
        length += put_far_cursor(terminal_exit_screen + length, sizeof terminal_exit_screen - length, &state);
    model_copy(&model, &model_before_rehearsal);
    console.far = console.far_before_rehearsal;
    console.exit_screen = exit_screen_current;
    // A piece too large for its room is not kept: better no blanking
    // than half of one.
    if (finished && console.paint_fd >= 0)
        terminal.exit_screen_length = static_cast<sig_atomic_t>(length);
}

int key_pressed()
{
    begin_key_wait();
    if (console.pending_scan >= 0 || console.input_count > 0 || console.input_ended)
        return 1;
    if (fill_input(0) < 0)
        console.input_ended = true;
    return console.input_count > 0 || console.input_ended;
}

void wait_for_key()
{
    terminal.awaiting_key = 1;
    begin_key_wait();
    while (console.pending_scan < 0 && console.input_count == 0 && !console.input_ended) {
        if (fill_input(-1) < 0)
            console.input_ended = true;
    }
    terminal.awaiting_key = 0;
}

int read_key()
{
    terminal.awaiting_key = 1;
    begin_key_wait();
    int key = console.pending_scan;
    if (key >= 0)
        console.pending_scan = -1;
    else
        key = decode_next_key();
    terminal.awaiting_key = 0;
    return key;
}

int read_key_after_prompt(const char* prompt)
{
    console.prompt = prompt;
    int key = read_key();
    console.prompt = nullptr;
    return key;
}
