// The list of the signals that end a program: each one there ends a
// program that leaves it its default action, and none is there twice.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ending_signals.h"

namespace {

// Whether a child that raises signal_number with its default action in
// force ends by it. One that the signal stops is ended, and does not
// count.
bool ends_a_program(int signal_number)
{
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        struct sigaction plain = {};
        plain.sa_handler = SIG_DFL;
        sigaction(signal_number, &plain, nullptr);
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        raise(signal_number);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, WUNTRACED) != pid)
        return false;
    if (WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}

bool listed(const EndingSignals& list, int signal_number)
{
    for (int i = 0; i < list.count; i++) {
        if (list.signals[i].number == signal_number)
            return true;
    }
    return false;
}

TEST(EndingSignals, should_list_each_signal_whose_default_action_ends_a_program_once)
{
    EndingSignals list;
    ending_signals_list(&list);
    ASSERT_GT(list.count, 0);
    ASSERT_LE(list.count, ending_signals_room);
    std::set<int> seen;
    for (int i = 0; i < list.count; i++) {
        int number = list.signals[i].number;
        EXPECT_TRUE(seen.insert(number).second) << "signal " << number << " twice";
        EXPECT_NE(number, SIGKILL);
        EXPECT_NE(number, SIGSTOP);
        EXPECT_TRUE(ends_a_program(number)) << "signal " << number;
    }
}

// Every signal the system has, the real-time ones included, is on the
// list exactly when its default action ends a program, but for those
// that cannot be caught and those the C library keeps for itself.
TEST(EndingSignals, should_list_every_signal_that_ends_a_program_and_that_a_program_can_catch)
{
    EndingSignals list;
    ending_signals_list(&list);
    for (int number = 1; number <= SIGRTMAX; number++) {
        struct sigaction now;
        bool catchable = number != SIGKILL && number != SIGSTOP && sigaction(number, nullptr, &now) == 0;
        bool expected = catchable && ends_a_program(number);
        EXPECT_EQ(listed(list, number), expected) << "signal " << number << " (" << strsignal(number) << ")";
    }
    for (int number : {SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX})
        EXPECT_TRUE(listed(list, number)) << strsignal(number);
}

// What a user or the system sends to end a program, and what the
// programs that tidy up first must therefore catch.
TEST(EndingSignals, should_count_interrupt_quit_terminate_and_hang_up_as_requests_to_end)
{
    EndingSignals list;
    ending_signals_list(&list);
    std::set<int> requests;
    for (int i = 0; i < list.count; i++) {
        if (list.signals[i].kind == ending_signal_request)
            requests.insert(list.signals[i].number);
    }
    EXPECT_EQ(requests, (std::set<int>{SIGINT, SIGTERM, SIGHUP, SIGQUIT}));
}

// A broken pipe and the program's own faults are told apart from the
// rest, which a program handles all alike.
TEST(EndingSignals, should_tell_a_broken_pipe_and_the_crash_signals_from_the_others)
{
    EndingSignals list;
    ending_signals_list(&list);
    std::set<int> pipes;
    std::set<int> crashes;
    for (int i = 0; i < list.count; i++) {
        if (list.signals[i].kind == ending_signal_broken_pipe)
            pipes.insert(list.signals[i].number);
        if (list.signals[i].kind == ending_signal_crash)
            crashes.insert(list.signals[i].number);
    }
    EXPECT_EQ(pipes, (std::set<int>{SIGPIPE}));
    EXPECT_EQ(crashes, (std::set<int>{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}));
}

} // namespace
