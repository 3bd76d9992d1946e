#include "console/terminal_posix.h"

#include <cerrno>
#include <unistd.h>

#include "console/crash_signals.h"
#include "platform/ending_signals.h"

TerminalState terminal = {-1, {}, 0, 0, 0, 0};
char terminal_exit_screen[terminal_exit_screen_size];

namespace {

// Every ending signal is caught, and SIGTSTP and SIGCONT besides.
constexpr int caught_room = ending_signals_room + 2;

struct CaughtSignal {
    int number;
    struct sigaction old;
};

CaughtSignal caught[caught_room];
int caught_count = 0;

const char reset_text[] = "\x1b[0m\x1b[?25h";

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

// Ends the program by the signal it is handling, as if there were no
// handler: default action, signal let through.
void raise_with_default_action(int signal_number)
{
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal_number, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
}

extern "C" void on_ending_signal(int signal_number)
{
    terminal_give_back(true);
    _exit(128 + signal_number);
}

extern "C" void on_fatal_signal(int signal_number)
{
    terminal_give_back(true);
    raise_with_default_action(signal_number);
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
// stopped. Once it goes on, SIGCONT has the console take it up again.
extern "C" void on_stop_signal(int signal_number)
{
    int saved_errno = errno;
    terminal_give_back(false);
    raise_with_default_action(signal_number);
    // Running again.
    struct sigaction again = handler_action(on_stop_signal, SA_RESTART);
    sigaction(signal_number, &again, nullptr);
    errno = saved_errno;
}

extern "C" void on_continue_signal(int)
{
    terminal.continued = 1;
}

void catch_signal(int signal_number, void (*handler)(int), int flags)
{
    CaughtSignal& slot = caught[caught_count];
    if (sigaction(signal_number, nullptr, &slot.old) != 0 || slot.old.sa_handler == SIG_IGN)
        return;
    slot.number = signal_number;
    struct sigaction action = handler_action(handler, flags);
    if (sigaction(signal_number, &action, nullptr) == 0)
        caught_count++;
}

} // namespace

bool terminal_write_all(int fd, const char* text, size_t length)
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

bool terminal_in_foreground(int fd)
{
    return fd >= 0 && tcgetpgrp(fd) == getpgrp();
}

void terminal_take_key_mode(SavedMode* saved)
{
    if (saved->changed || !terminal_in_foreground(saved->fd))
        return;
    if (tcgetattr(saved->fd, &saved->mode) != 0)
        return;
    saved->saved = true;
    // Marked first, so that a signal from here on gives it back.
    saved->changed = 1;
    set_key_mode(*saved);
}

void terminal_give_back(bool ending)
{
    // The terminal may be another job's by now: no stop for writing to
    // it or setting its mode from the background.
    sigset_t hold;
    sigset_t before;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &before);
    int tty = terminal.tty_fd;
    bool held = terminal.painted || terminal.modes[0].changed || terminal.modes[1].changed;
    if (ending && (held || terminal_in_foreground(tty))) {
        if (terminal.exit_screen_length > 0 && tty >= 0)
            terminal_write_all(tty, terminal_exit_screen, static_cast<size_t>(terminal.exit_screen_length));
        else if (terminal.awaiting_key)
            terminal_write_all(STDOUT_FILENO, "\n", 1);
    }
    if (terminal.painted && tty >= 0)
        terminal_write_all(tty, reset_text, sizeof reset_text - 1);
    terminal.painted = 0;
    for (SavedMode& saved : terminal.modes) {
        if (saved.changed) {
            tcsetattr(saved.fd, TCSANOW, &saved.mode);
            saved.changed = 0;
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void terminal_catch_signals()
{
    EndingSignals ending;
    ending_signals_list(&ending);
    for (int i = 0; i < ending.count; i++) {
        const EndingSignal& each = ending.signals[i];
        if (each.kind == ending_signal_crash && !console_catches_crash_signals)
            continue;
        // A request to end and a broken pipe end the program with 128 +
        // their number. Any other still ends it by the signal itself,
        // once the terminal is right, so that its parent sees which.
        bool exits = each.kind == ending_signal_request || each.kind == ending_signal_broken_pipe;
        catch_signal(each.number, exits ? on_ending_signal : on_fatal_signal, 0);
    }
    catch_signal(SIGTSTP, on_stop_signal, SA_RESTART);
    catch_signal(SIGCONT, on_continue_signal, SA_RESTART);
}

void terminal_release_signals()
{
    for (int i = 0; i < caught_count; i++)
        sigaction(caught[i].number, &caught[i].old, nullptr);
    caught_count = 0;
}

void terminal_set_continue_restarts(bool restarts)
{
    struct sigaction now;
    if (sigaction(SIGCONT, nullptr, &now) != 0 || now.sa_handler != on_continue_signal)
        return;
    struct sigaction changed = handler_action(on_continue_signal, restarts ? SA_RESTART : 0);
    sigaction(SIGCONT, &changed, nullptr);
}
