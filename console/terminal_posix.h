// The terminal as the POSIX console holds it: the modes it changes, the
// way they go back, and the signal handlers that put the terminal right
// at every way out. Internal to the console; what the handlers read is
// set up before they are installed or changed as sig_atomic_t, and they
// do only async-signal-safe work.
#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

// A terminal whose mode the console may change, and the mode it had
// when the console took it.
struct SavedMode {
    int fd;   // -1: none
    bool saved;
    struct termios mode;
    // The console set the key mode and has not given the terminal back
    // since.
    volatile sig_atomic_t changed;
};

struct TerminalState {
    int tty_fd;           // the controlling terminal, or -1
    SavedMode modes[2];   // the terminal; standard input if another one
    // Set once anything has been drawn since the terminal was last
    // given back, so that the way out resets colours and shows the
    // cursor.
    volatile sig_atomic_t painted;
    // A key is being waited for: with no exit screen, after a prompt.
    volatile sig_atomic_t awaiting_key;
    // SIGCONT came, and the console has not taken the terminal up again.
    volatile sig_atomic_t continued;
    // How much of terminal_exit_screen a signal that ends the program
    // writes to the terminal first; 0: nothing.
    volatile sig_atomic_t exit_screen_length;
};

extern TerminalState terminal;

// What a signal that ends the program writes to the terminal first.
// Kept apart from the state above, which starts with values other than
// zero, so that it takes no room in the program file.
constexpr size_t terminal_exit_screen_size = 96 * 1024;
extern char terminal_exit_screen[terminal_exit_screen_size];

// Writes all of text, through short writes and interruptions. False
// when the terminal no longer takes output.
bool terminal_write_all(int fd, const char* text, size_t length);

// Whether the program is in the foreground of the terminal on fd.
bool terminal_in_foreground(int fd);

// Puts a terminal in key mode (non-canonical, no echo, signals kept),
// keeping the mode it has now to give back. Only from the foreground:
// in the background the terminal is another job's.
void terminal_take_key_mode(SavedMode* saved);

// Gives the terminal back as the console found it: colours reset, the
// cursor shown, each mode it changed as it was. Ending (a signal that
// ends the program), the screen first shows what the program would have
// left: the exit screen, or the end of the line of a prompt waiting for
// its key. Nothing is written where the terminal is no longer the
// console's: in the background, with nothing changed since it was last
// given back. Async-signal-safe.
void terminal_give_back(bool ending);

// Installs the handlers: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE
// give the terminal back and end the program with 128 plus their
// number; the other ending signals (platform/ending_signals.h; the
// crash signals only where console_catches_crash_signals) give it back
// and end it by the same signal; SIGTSTP gives it back and stops it;
// SIGCONT sets terminal.continued. A signal ignored when the program
// started stays ignored.
void terminal_catch_signals();

// Puts back the handlers that terminal_catch_signals found.
void terminal_release_signals();

// Whether SIGCONT restarts what it interrupts. Not while keys are read:
// a read in the background stops the program (SIGTTIN), and brought to
// the foreground it must come back to set the key mode, not read on.
void terminal_set_continue_restarts(bool restarts);
