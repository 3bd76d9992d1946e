// The signals whose default action ends a program: the one list from
// which every program catches those it must put something right for
// before it ends (a terminal in key mode, a temporary file). Each comes
// with its kind, so that a program catches the kinds it has work for
// and handles each kind its own way.
#pragma once

#include <csignal>

enum EndingSignalKind {
    // Asked to end, at the keyboard or by the system: SIGINT (Ctrl-C),
    // SIGTERM, SIGHUP (the terminal went away) and SIGQUIT (Ctrl-\).
    ending_signal_request,
    // SIGPIPE: a write to a pipe or socket that no one reads any more.
    ending_signal_broken_pipe,
    // Sent by another program, or by a limit the program reached:
    // SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ
    // and SIGABRT.
    ending_signal_other,
    // A fault of the program itself: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
    // SIGTRAP and SIGSYS.
    ending_signal_crash,
};

struct EndingSignal {
    int number;
    EndingSignalKind kind;
};

// Room for every signal number the system has: Linux numbers its
// signals from 1 to 64, the real-time ones included.
constexpr int ending_signals_room = 64;

struct EndingSignals {
    EndingSignal signals[ending_signals_room];
    int count;
};

// Fills list with the ending signals, each once, in the order of the
// kinds above. The list is written out by hand for now and holds no
// real-time signal; it fills a list with room for every signal number
// so that it can come from the system's own numbers instead, with no
// caller changed.
void ending_signals_list(EndingSignals* list);
