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
    // Every other signal that ends a program and is not a fault of its
    // own: sent by another program or by a limit the program reached
    // (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
    // SIGABRT, SIGIO, SIGPWR, SIGSTKFLT) and the real-time signals.
    ending_signal_other,
    // A fault of the program itself: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
    // SIGTRAP and SIGSYS.
    ending_signal_crash,
};

struct EndingSignal {
    int number;
    EndingSignalKind kind;
};

// Room for every signal number the system has, 1 to NSIG - 1.
constexpr int ending_signals_room = NSIG - 1;

struct EndingSignals {
    EndingSignal signals[ending_signals_room];
    int count;
};

// Fills list with the ending signals, each once, in the order of their
// numbers: every number from 1 to SIGRTMAX but SIGKILL and SIGSTOP,
// which no program can catch, those whose default action is to ignore
// the signal, stop the program or let it go on (SIGCHLD, SIGCONT,
// SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH), and those that the C
// library keeps for itself, which sigaction refuses.
void ending_signals_list(EndingSignals* list);
