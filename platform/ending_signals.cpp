#include "platform/ending_signals.h"

namespace {

constexpr EndingSignal written_out[] = {
    {SIGINT, ending_signal_request},
    {SIGTERM, ending_signal_request},
    {SIGHUP, ending_signal_request},
    {SIGQUIT, ending_signal_request},
    {SIGPIPE, ending_signal_broken_pipe},
    {SIGUSR1, ending_signal_other},
    {SIGUSR2, ending_signal_other},
    {SIGALRM, ending_signal_other},
    {SIGVTALRM, ending_signal_other},
    {SIGPROF, ending_signal_other},
    {SIGXCPU, ending_signal_other},
    {SIGXFSZ, ending_signal_other},
    {SIGABRT, ending_signal_other},
    {SIGSEGV, ending_signal_crash},
    {SIGBUS, ending_signal_crash},
    {SIGFPE, ending_signal_crash},
    {SIGILL, ending_signal_crash},
    {SIGTRAP, ending_signal_crash},
    {SIGSYS, ending_signal_crash},
};

static_assert(NSIG - 1 <= ending_signals_room, "room for every signal number");
static_assert(sizeof written_out / sizeof written_out[0] <= ending_signals_room, "room for the signals written out");

} // namespace

void ending_signals_list(EndingSignals* list)
{
    list->count = 0;
    for (const EndingSignal& ending : written_out)
        list->signals[list->count++] = ending;
}
