// The console on a POSIX terminal: the only place that changes terminal
// modes, writes escape sequences and handles the signals that could
// leave a terminal in a changed mode.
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
#include <termios.h>
#include <unistd.h>

#include "console/console_config.h"
#include "console/environment.h"
#include "console/keys.h"
#include "console/model.h"
#include "console/render.h"

namespace {

// A terminal whose mode the console changed, and the mode it had.
struct SavedMode {
    int fd;
    bool saved;
    struct termios mode;
};

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

struct Console {
    bool size_known;
    ScreenSize size;
    bool tty_opened;
    int tty_fd;               // the controlling terminal, or -1
    int paint_fd;             // where the screen is drawn: tty_fd, or -1
    bool started;
    bool restored;
    bool stdin_is_console;    // standard input reads the console's terminal
    SavedMode modes[2];       // the terminal; standard input if another one
    RenderState render;
    unsigned char input[256]; // bytes read from standard input, not yet keys
    int input_count;
    bool input_ended;
    int pending_scan;         // the second code of an extended key, or -1
    bool handlers_installed;
    struct sigaction old_ending[ending_signal_count];
    struct sigaction old_stop;
    struct sigaction old_continue;
};

Console console = {};
ConsoleModel model;
char output[64 * 1024];

// Set once anything has been drawn, so that the way out resets colours
// and shows the cursor. Read by the signal handlers.
volatile sig_atomic_t painted = 0;
const char reset_text[] = "\x1b[0m\x1b[?25h";

// Writes all of text, through short writes and interruptions. False
// when the terminal no longer takes output.
bool write_all(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t done = write(fd, text, length);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        text += done;
        length -= static_cast<size_t>(done);
    }
    return true;
}

int64_t monotonic_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool in_foreground(int fd)
{
    return tcgetpgrp(fd) == getpgrp();
}

// A terminal answers tcgetsid only to a process it is the controlling
// terminal of, and a process has one at most.
bool is_controlling_terminal(int fd)
{
    return tcgetsid(fd) != -1;
}

// Non-canonical, no echo, signals kept; Enter gives CR and Ctrl-S and
// Ctrl-Q are keys. Output processing stays as it was, so standard
// output's LF still shows as a new line.
void set_key_mode(const SavedMode& saved)
{
    struct termios mode = saved.mode;
    mode.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(saved.fd, TCSANOW, &mode);
}

void set_key_mode_everywhere()
{
    for (const SavedMode& saved : console.modes) {
        if (saved.saved && in_foreground(saved.fd))
            set_key_mode(saved);
    }
}

// Puts the terminal back as it was found. Only async-signal-safe calls.
void restore_terminal_now()
{
    if (painted && console.tty_fd >= 0)
        write_all(console.tty_fd, reset_text, sizeof reset_text - 1);
    for (const SavedMode& saved : console.modes) {
        if (saved.saved)
            tcsetattr(saved.fd, TCSANOW, &saved.mode);
    }
}

extern "C" void on_ending_signal(int signal_number)
{
    restore_terminal_now();
    _exit(128 + signal_number);
}

// A handler that runs with every other signal held off.
struct sigaction handler_action(void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    return action;
}

// Ctrl-Z: the terminal goes back to its own mode while the program is
// stopped, and returns to the key mode when it goes on.
extern "C" void on_stop_signal(int)
{
    int saved_errno = errno;
    restore_terminal_now();
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGTSTP, &plain, nullptr);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(SIGTSTP);
    // Running again.
    struct sigaction again = handler_action(on_stop_signal, SA_RESTART);
    sigaction(SIGTSTP, &again, nullptr);
    set_key_mode_everywhere();
    errno = saved_errno;
}

extern "C" void on_continue_signal(int)
{
    int saved_errno = errno;
    set_key_mode_everywhere();
    errno = saved_errno;
}

// Catches a signal unless it was ignored when the program started.
void catch_signal(int signal_number, void (*handler)(int), int flags, struct sigaction* old)
{
    if (sigaction(signal_number, nullptr, old) != 0 || old->sa_handler == SIG_IGN)
        return;
    struct sigaction action = handler_action(handler, flags);
    sigaction(signal_number, &action, nullptr);
}

void install_handlers()
{
    for (int i = 0; i < ending_signal_count; i++)
        catch_signal(ending_signals[i], on_ending_signal, 0, &console.old_ending[i]);
    catch_signal(SIGTSTP, on_stop_signal, SA_RESTART, &console.old_stop);
    catch_signal(SIGCONT, on_continue_signal, SA_RESTART, &console.old_continue);
    console.handlers_installed = true;
}

void remove_handlers()
{
    if (!console.handlers_installed)
        return;
    for (int i = 0; i < ending_signal_count; i++)
        sigaction(ending_signals[i], &console.old_ending[i], nullptr);
    sigaction(SIGTSTP, &console.old_stop, nullptr);
    sigaction(SIGCONT, &console.old_continue, nullptr);
    console.handlers_installed = false;
}

void open_terminal()
{
    if (console.tty_opened)
        return;
    console.tty_opened = true;
    console.tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
// answer. Without one the cursor counts as being at the top left.
void query_cursor(int* x, int* y)
{
    *x = 1;
    *y = 1;
    if (!write_all(console.tty_fd, "\x1b[6n", 4))
        return;
    unsigned char reply[64];
    int count = 0;
    int64_t deadline = monotonic_ms() + cursor_report_wait_ms;
    // Each pass needs a byte from the terminal, so this ends even on a
    // clock that stands still.
    for (int pass = 0; pass < 64; pass++) {
        int64_t remaining = deadline - monotonic_ms();
        if (remaining <= 0)
            break;
        struct pollfd ready = {console.tty_fd, POLLIN, 0};
        int polled = poll(&ready, 1, static_cast<int>(remaining));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        ssize_t got = read(console.tty_fd, reply + count, sizeof reply - static_cast<size_t>(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        count += static_cast<int>(got);
        CursorReport report;
        if (cursor_report_find(reply, count, &report)) {
            *x = report.column;
            *y = report.row;
            keep_typed_ahead(reply, report.start);
            int after = report.start + report.length;
            keep_typed_ahead(reply + after, count - after);
            return;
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
}

void restore_console();

// Sets the console up on the first call of any operation but
// screen_size.
void start()
{
    if (console.started)
        return;
    console.started = true;
    console.pending_scan = -1;
    ScreenSize size = screen_size();
    bool tty_usable = console.tty_fd >= 0 && in_foreground(console.tty_fd);
    bool stdin_tty = isatty(STDIN_FILENO) && in_foreground(STDIN_FILENO);
    console.stdin_is_console = tty_usable && stdin_tty && is_controlling_terminal(STDIN_FILENO);
    console.paint_fd = tty_usable ? console.tty_fd : -1;
    // The locale matters only for what is painted.
    render_start(&console.render, tty_usable && console_locale_is_utf8(), console_colors_allowed());

    if (tty_usable && tcgetattr(console.tty_fd, &console.modes[0].mode) == 0) {
        console.modes[0].fd = console.tty_fd;
        console.modes[0].saved = true;
    }
    if (stdin_tty && !console.stdin_is_console && tcgetattr(STDIN_FILENO, &console.modes[1].mode) == 0) {
        console.modes[1].fd = STDIN_FILENO;
        console.modes[1].saved = true;
    }
    if (console.modes[0].saved || console.modes[1].saved) {
        install_handlers();
        std::atexit(restore_console);
        set_key_mode_everywhere();
    }
    int x = 1;
    int y = 1;
    if (console.modes[0].saved)
        query_cursor(&x, &y);
    model_init(&model, size.width, size.height, x, y);
}

void discard_changes()
{
    if (model.dirty_top != 0)
        model_mark_clean(&model);
    model.bells = 0;
    model.cursor_moved = false;
}

void flush_output()
{
    if (!console.started)
        return;
    if (console.paint_fd < 0) {
        discard_changes();
        return;
    }
    bool finished = false;
    while (!finished) {
        size_t length = render_changes(&model, &console.render, output, sizeof output, &finished);
        if (length == 0)
            break;
        painted = 1;
        if (!write_all(console.paint_fd, output, length)) {
            // The terminal is gone; keep the copy of the screen only.
            console.paint_fd = -1;
            discard_changes();
            return;
        }
    }
}

// The way out: what is drawn goes to the terminal, then the terminal's
// own mode comes back. Safe to call more than once.
void restore_console()
{
    if (!console.started || console.restored)
        return;
    console.restored = true;
    flush_output();
    restore_terminal_now();
    remove_handlers();
}

// Reads what standard input has within timeout_ms (-1: as long as it
// takes). Returns the number of bytes read, 0 when none came in time,
// or -1 at the end of the input or on an error that ends it.
int fill_input(int timeout_ms)
{
    int room = static_cast<int>(sizeof console.input) - console.input_count;
    if (room == 0)
        return 0;
    for (;;) {
        struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
        int polled = poll(&ready, 1, timeout_ms);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0 || (ready.revents & POLLNVAL))
            return -1;
        if (polled == 0)
            return 0;
        ssize_t got = read(STDIN_FILENO, console.input + console.input_count, static_cast<size_t>(room));
        if (got > 0) {
            console.input_count += static_cast<int>(got);
            return static_cast<int>(got);
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1;
    }
}

void take_input(int count)
{
    console.input_count -= count;
    std::memmove(console.input, console.input + count, static_cast<size_t>(console.input_count));
}

} // namespace

static_assert(console_max_dimension <= 255, "a ScreenSize holds each dimension in a byte");

ScreenSize screen_size()
{
    if (!console.size_known) {
        console.size_known = true;
        open_terminal();
        int width = console_default_width;
        int height = console_default_height;
        struct winsize ws;
        if (console.tty_fd >= 0 && ioctl(console.tty_fd, TIOCGWINSZ, &ws) == 0) {
            if (ws.ws_col > 0)
                width = ws.ws_col;
            if (ws.ws_row > 0)
                height = ws.ws_row;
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
    start();
    return model_set_window(&model, left, top, right, bottom);
}

void clear_window()
{
    start();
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
    start();
    model_goto_xy(&model, x, y);
}

int where_x()
{
    start();
    return model_where_x(&model);
}

int where_y()
{
    start();
    return model_where_y(&model);
}

void console_write_char(int byte)
{
    start();
    unsigned char stored = static_cast<unsigned char>(byte);
    model_write(&model, &stored, 1);
}

void console_write_text(const char* text)
{
    start();
    model_write(&model, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void console_flush()
{
    flush_output();
}

bool console_has_terminal()
{
    start();
    return console.paint_fd >= 0;
}

bool console_can_draw_window()
{
    // Standard output and TERM first: where either rules a window out,
    // the terminal need not be set up to tell.
    if (!console_stdout_is_terminal() || !console_term_places_cursor())
        return false;
    return console_has_terminal();
}

int key_pressed()
{
    start();
    flush_output();
    if (console.pending_scan >= 0 || console.input_count > 0 || console.input_ended)
        return 1;
    int got = fill_input(0);
    if (got < 0)
        console.input_ended = true;
    return got != 0;
}

void wait_for_key()
{
    start();
    flush_output();
    while (console.pending_scan < 0 && console.input_count == 0 && !console.input_ended) {
        if (fill_input(-1) < 0)
            console.input_ended = true;
    }
}

int read_key()
{
    start();
    flush_output();
    if (console.pending_scan >= 0) {
        int scan = console.pending_scan;
        console.pending_scan = -1;
        return scan;
    }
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
            if (got > 0)
                continue;
            if (got < 0)
                console.input_ended = true;
            key = key_decode(console.input, console.input_count, true);
        }
        take_input(key.consumed);
        if (key.scan >= 0)
            console.pending_scan = key.scan;
        return key.code;
    }
}
