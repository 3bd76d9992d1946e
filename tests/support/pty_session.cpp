/*
 * Runs a program as the job of a small session leader on a new pseudo-terminal, so that three
 * processes take part: the test, the leader and the job. The leader reports the job's changes of
 * state as fixed-size events through a pipe, and the test reads that pipe and the terminal's
 * output whenever pump runs. Nothing moves on the test's side between calls: output reaches the
 * emulator, and state changes, only while a waiting or typing method is at work. start comes
 * first, since it sets the descriptors and process ids the other methods use.
 */
#include "support/pty_session.h"

#include "support/monotonic.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Event {
    int kind;    // a JobState
    int value;   // exit code or signal number; the job's pid in the first event
};

void send_event(int fd, JobState kind, int value)
{
    // An Event is far smaller than what a pipe writes in one piece, so read_events gets whole
    // events, never halves.
    Event e = {static_cast<int>(kind), value};
    ssize_t ignored = write(fd, &e, sizeof e);
    (void)ignored;
}

// The job the session leader runs, for its signal handlers.
volatile pid_t led_job = -1;

// SIGUSR1: the job gets the terminal and goes on, as with fg.
extern "C" void give_job_the_terminal(int)
{
    // The leader may be in a background group here, and tcsetpgrp works from there only because
    // lead ignores SIGTTOU. The terminal is handed over before SIGCONT, so the job already owns it
    // when it wakes.
    tcsetpgrp(STDIN_FILENO, led_job);
    kill(-led_job, SIGCONT);
}

// SIGUSR2: the leader takes the terminal back, as a shell does when its
// job stops.
extern "C" void take_back_the_terminal(int)
{
    tcsetpgrp(STDIN_FILENO, getpgrp());
}

// The session leader: starts the program as its own process group, in
// the foreground unless asked otherwise, and reports each change of its
// state, like a shell.
[[noreturn]] void lead(char** argv, char** envp, const std::string& directory, bool background, int report, int go)
{
    // Wait until the test has read the terminal's first mode and typed
    // what it wants typed ahead.
    char byte;
    while (read(go, &byte, 1) < 0 && errno == EINTR) {
    }
    close(go);
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        // The job's new group is not yet in the foreground, so tcsetpgrp would stop it with
        // SIGTTOU. The default action is put back because an ignored signal stays ignored across
        // execve.
        if (!background) {
            ::signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpid());
            ::signal(SIGTTOU, SIG_DFL);
        }
        // A program ended by a crash signal leaves no core file behind.
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        close(report);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        // execve returns only when it fails. The test then sees an ordinary exit with 127, or 126
        // for a directory that cannot be entered, while start has still returned true.
        execve(argv[0], argv, envp);
        _exit(127);
    }
    // Done here as well as in the job: whichever process runs first, the group exists before a
    // handler uses it.
    setpgid(job, job);
    led_job = job;
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGUSR1, give_job_the_terminal);
    ::signal(SIGUSR2, take_back_the_terminal);
    // This must be the first event, since read_events takes the job's pid from it.
    send_event(report, JobState::running, job);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR)
                continue;
            _exit(0);
        }
        if (WIFEXITED(status)) {
            send_event(report, JobState::exited, WEXITSTATUS(status));
            _exit(0);
        }
        if (WIFSIGNALED(status)) {
            send_event(report, JobState::signaled, WTERMSIG(status));
            _exit(0);
        }
        if (WIFSTOPPED(status))
            send_event(report, JobState::stopped, WSTOPSIG(status));
        if (WIFCONTINUED(status))
            send_event(report, JobState::continued, 0);
    }
}

// The emulator's type, and colours allowed, whatever the environment the
// tests run in says; an entry of the test's own for either wins.
std::vector<std::string> with_terminal_defaults(const std::vector<std::string>& given)
{
    // These entries go on through environment_with, where they take the place of inherited ones of
    // the same name.
    std::vector<std::string> all = given;
    for (const char* entry : {"TERM=xterm", "NO_COLOR="}) {
        if (!names_variable_of(given, entry))
            all.push_back(entry);
    }
    return all;
}

} // namespace

PtySession::PtySession(const PtyOptions& options_) : options(options_)
{
    emulator = std::make_unique<Emulator>(options.columns, options.rows);
}

PtySession::~PtySession()
{
    // The leader leaves only after it has seen the job end, so a job still alive is killed first;
    // otherwise waitpid would block for as long as the job runs.
    if (job > 0 && state != JobState::exited && state != JobState::signaled) {
        kill(job, SIGKILL);
        kill(job, SIGCONT);
    }
    if (leader > 0)
        waitpid(leader, nullptr, 0);
    if (master >= 0)
        close(master);
    if (events >= 0)
        close(events);
}

bool PtySession::start(const std::vector<std::string>& argv, const std::string& prelude,
                       const std::string& typed_ahead)
{
    // The prelude goes to the emulator alone; neither the terminal nor the program sees it.
    emulator->feed(prelude);
    std::vector<std::string> env_strings = environment_with(with_terminal_defaults(options.env));
    std::vector<char*> envp = pointers_to(env_strings);
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointers_to(args);

    int report[2];
    int go[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0)
        return false;
    winsize size = {};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    leader = forkpty(&master, nullptr, nullptr, &size);
    if (leader < 0)
        return false;
    if (leader == 0) {
        close(report[0]);
        // While the leader held its own copy of go[1], its read of go[0] could never come to end
        // of file.
        close(go[1]);
        lead(argp.data(), envp.data(), options.directory, options.background, report[1], go[0]);
    }
    close(report[1]);
    close(go[0]);
    events = report[0];
    // take_output and read_events read until a read fails, so on blocking descriptors they would
    // hang once nothing was left.
    fcntl(master, F_SETFL, O_NONBLOCK);
    fcntl(events, F_SETFL, O_NONBLOCK);
    first_mode = mode();
    type(typed_ahead);
    if (write(go[1], "g", 1) != 1)
        return false;
    close(go[1]);
    long long deadline = now_ms() + 10000;
    while (job < 0 && now_ms() < deadline) {
        pollfd p = {events, POLLIN, 0};
        poll(&p, 1, 100);
        read_events();
    }
    return job > 0;
}

void PtySession::type(const std::string& bytes, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // A full terminal gives EAGAIN, which is waited out until the deadline; another error ends
        // the typing without failing the test.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        long long remaining = deadline - now_ms();
        if (remaining <= 0) {
            const size_t shown = 40;
            ADD_FAILURE() << "the terminal took " << done << " of " << bytes.size() << " bytes typed in "
                          << timeout_ms << " ms (has the program stopped reading?): "
                          << testing::PrintToString(bytes.substr(0, shown)) << (bytes.size() > shown ? "..." : "");
            return;
        }
        // The output is taken too: a program blocked writing to its
        // terminal reads nothing more.
        pollfd p = {master, POLLOUT | POLLIN, 0};
        poll(&p, 1, static_cast<int>(remaining < 50 ? remaining : 50));
        take_output();
    }
}

void PtySession::read_events()
{
    Event e;
    while (read(events, &e, sizeof e) == static_cast<ssize_t>(sizeof e)) {
        JobState kind = static_cast<JobState>(e.kind);
        if (job < 0 && kind == JobState::running) {
            job = e.value;
            continue;
        }
        // Only the latest event stays in state: when stopped and continued are read in one call, a
        // wait for stopped does not see it.
        state = kind;
        if (kind == JobState::exited)
            exit_code = e.value;
        if (kind == JobState::signaled)
            end_signal = e.value;
    }
}

void PtySession::pump(int timeout_ms)
{
    pollfd polls[2] = {{master, POLLIN, 0}, {events, POLLIN, 0}};
    // The result of poll is not looked at, because a reply may have come due by time alone.
    poll(polls, 2, timeout_ms);
    take_output();
    send_due_replies();
    read_events();
}

// Feeds what the program has written into the emulator and queues the
// answers to the cursor reports it asked for.
void PtySession::take_output()
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::string bytes(buffer, static_cast<size_t>(n));
        output += bytes;
        emulator->feed(bytes);
        std::string replies = emulator->take_replies();
        if (options.answer_cursor_reports && !replies.empty())
            due_replies.emplace_back(now_ms() + options.reply_delay_ms, replies);
    }
}

// Looks only at the front of the queue, which is in order of time as long as reply_delay_ms stays
// the same.
void PtySession::send_due_replies()
{
    while (!due_replies.empty() && due_replies.front().first <= now_ms()) {
        type(options.reply_first + due_replies.front().second);
        // type may have taken more output and queued more replies, but those go to the back, so
        // the front is still the one just sent.
        due_replies.erase(due_replies.begin());
        replies_sent++;
    }
}

bool PtySession::wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        // A first pump without waiting lets the condition be tested at least once, even with a
        // timeout of 0.
        pump(0);
        if (condition())
            return true;
        long long remaining = deadline - now_ms();
        if (remaining <= 0)
            return false;
        // Waits last at most 50 ms, so delayed replies go out and the condition is tested again
        // even when the program is silent.
        pump(static_cast<int>(remaining < 50 ? remaining : 50));
    }
}

bool PtySession::wait_for_text(const std::string& text, int timeout_ms)
{
    return wait_until([&] { return emulator->screen_text().find(text) != std::string::npos; }, timeout_ms);
}

bool PtySession::wait_for_state(JobState wanted, int timeout_ms)
{
    return wait_until([&] { return state == wanted; }, timeout_ms);
}

termios PtySession::mode() const
{
    termios t = {};
    tcgetattr(master, &t);
    return t;
}

void PtySession::signal(int signal_number)
{
    if (job > 0)
        kill(job, signal_number);
}

// Returns before the leader's handler has run; a test that needs the change made can wait for
// job_in_foreground.
void PtySession::foreground()
{
    if (leader > 0)
        kill(leader, SIGUSR1);
}

void PtySession::take_terminal()
{
    if (leader > 0)
        kill(leader, SIGUSR2);
}

bool PtySession::job_in_foreground() const
{
    // The job leads its own process group, so its pid is the group's id too.
    return job > 0 && tcgetpgrp(master) == job;
}

int PtySession::unread_input() const
{
    // The count is asked of the program's side of the terminal, since the master's side would
    // count output instead. O_NOCTTY keeps it from becoming the test's controlling terminal.
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return -1;
    int count = -1;
    if (ioctl(terminal, FIONREAD, &count) != 0)
        count = -1;
    close(terminal);
    return count;
}

bool same_mode(const termios& a, const termios& b)
{
    // Compared field by field: line speeds and the other control characters do not count.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

std::string framed(const std::string& screen_text)
{
    std::string out = "+--------------------------------------------------------------------------------\n";
    size_t start = 0;
    while (start < screen_text.size()) {
        size_t end = screen_text.find('\n', start);
        out += "|" + screen_text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out + "+--------------------------------------------------------------------------------\n";
}
