#include "platform/ending_signals.h"

namespace {

// Whether a program that catches the signal would end by its default
// action otherwise: not SIGKILL and SIGSTOP, which no program catches,
// nor those whose default is to ignore it, stop or go on.
bool ends_if_not_caught(int signal_number)
{
    switch (signal_number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH:
        return false;
    default:
        return true;
    }
}

EndingSignalKind kind_of(int signal_number)
{
    switch (signal_number) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
        return ending_signal_request;
    case SIGPIPE:
        return ending_signal_broken_pipe;
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS:
        return ending_signal_crash;
    default:
        return ending_signal_other;
    }
}

// The C library keeps a few numbers below SIGRTMIN for its threads and
// refuses to let a program act on them.
bool program_may_catch(int signal_number)
{
    struct sigaction now;
    return sigaction(signal_number, nullptr, &now) == 0;
}

} // namespace

void ending_signals_list(EndingSignals* list)
{
    list->count = 0;
    // SIGRTMAX is the C library's to say at run time.
    int last = SIGRTMAX < ending_signals_room ? SIGRTMAX : ending_signals_room;
    for (int number = 1; number <= last; number++) {
        if (ends_if_not_caught(number) && program_may_catch(number))
            list->signals[list->count++] = EndingSignal{number, kind_of(number)};
    }
}
