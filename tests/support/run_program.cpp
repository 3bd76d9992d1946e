/*
 * Runs a program with pipes on its standard streams, gathers what it writes until both outputs end
 * or the time is up, and gives back how it ended. run_program is start_program followed by
 * finish_program; a test can call the two itself to act while the program runs, with the pid and
 * pipe ends passing between them in StartedProgram. The other functions mostly build lists of
 * NAME=value entries, which environment_with lays over the inherited environment. Those that
 * preload a library can be joined with preloading_both.
 */
#include "support/run_program.h"

#include "support/monotonic.h"
#include "support/unprivileged.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Puts the file at path, opened with flags, on descriptor fd of a child
// about to start.
bool redirect(int fd, const std::string& path, int flags)
{
    int file = open(path.c_str(), flags, 0644);
    if (file < 0 || dup2(file, fd) < 0)
        return false;
    close(file);
    return true;
}

// The flags of an output file: emptied, or opened for appending.
int output_flags(bool append)
{
    return O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
}

} // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& given)
{
    // An entry given by the caller wins over a pinned one, and both win over what is inherited.
    // With HOME=/tmp/h given, the pinned HOME is left out but the pinned XDG entries stay.
    std::vector<std::string> set = given;
    for (const std::string& pinned : pinned_environment()) {
        if (!names_variable_of(given, pinned))
            set.push_back(pinned);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        // Inherited HOME and XDG_ variables are dropped even where nothing replaces them, such as
        // XDG_CONFIG_HOME, so the tester's own folders do not show through.
        bool pinned = entry.compare(0, 5, "HOME=") == 0 || entry.compare(0, 4, "XDG_") == 0;
        if (!pinned && !names_variable_of(set, entry))
            env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until execve. The null at the end is what execve needs to find the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

StartedProgram start_program(const std::vector<std::string>& argv, const RunOptions& options)
{
    StartedProgram program;
    int in[2], out[2], err[2];
    // With close-on-exec the program keeps only the copies dup2 makes on 0, 1 and 2. A stray copy
    // of in[1] in the program would keep its input from ever ending.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return program;

    std::vector<std::string> env_strings = environment_with(options.env);
    std::vector<char*> envp = pointers_to(env_strings);
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointers_to(args);

    // Only root can change to another user; for anyone else the option has no effect.
    bool drop = options.unprivileged && getuid() == 0;
    UnprivilegedUser user = drop ? unprivileged_user() : UnprivilegedUser{0, 0};

    pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so the program cannot reach the tester's
        // through /dev/tty.
        setsid();
        if (options.stdin_kind == Stdin::closed)
            close(0);
        else
            dup2(in[0], 0);
        // The input file is opened before the rights are dropped, so it need not be readable to
        // the unprivileged user.
        if (!options.stdin_path.empty() && !redirect(0, options.stdin_path, O_RDONLY))
            _exit(124);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The user id goes last, because after setuid the process may no longer change its groups.
        // The output files below are opened with the lowered rights and, when new, belong to that
        // user.
        if (drop && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0))
            _exit(125);
        if (!options.stdout_path.empty() && !redirect(1, options.stdout_path, output_flags(options.stdout_append)))
            _exit(124);
        if (!options.stderr_path.empty() && !redirect(2, options.stderr_path, output_flags(options.stderr_append)))
            _exit(124);
        // Standard output becomes a pipe whose reading end is closed, so a write brings SIGPIPE,
        // or EPIPE where that signal is ignored.
        if (options.stdout_unread) {
            int unread[2];
            if (pipe(unread) != 0 || dup2(unread[1], 1) < 0)
                _exit(124);
            close(unread[0]);
            close(unread[1]);
        }
        if (options.stdout_closed)
            close(1);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
            _exit(126);
        // A program ended by a signal leaves no core file behind.
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // A negative limit sets none, while 0 is a real limit. Growing a file past it brings
        // SIGXFSZ, or EFBIG where that signal is ignored; pipes are not affected.
        if (options.file_size_limit >= 0) {
            rlim_t limit = static_cast<rlim_t>(options.file_size_limit);
            struct rlimit file_size = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &file_size);
        }
        // finish_program leaves SIGPIPE ignored in the test process, and a program started later
        // would inherit that. The caller's list comes after, so it can still ask for SIGPIPE to be
        // ignored.
        signal(SIGPIPE, SIG_DFL);
        for (int ignored : options.ignored_signals)
            signal(ignored, SIG_IGN);
        // The exit codes tell the failures before the program apart: 124 a redirection, 125 the
        // change of user, 126 the directory, 127 execve itself.
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // If the test kept its copies of the writing ends, the reads in finish_program would never
    // come to end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    program.pid = pid;
    program.input = in[1];
    program.output = out[0];
    program.error = err[0];
    if (options.stdin_kind == Stdin::closed) {
        close(in[1]);
        program.input = -1;
    }
    return program;
}

RunResult finish_program(StartedProgram* program, const RunOptions& options)
{
    RunResult result;
    if (program->pid < 0)
        return result;
    int input = program->input;
    program->input = -1;
    size_t written = 0;
    // With nothing to send, the input is closed at once, so a program that reads it sees its end.
    if (input >= 0 && options.input.empty()) {
        close(input);
        input = -1;
    }
    // A write larger than the pipe has room for must not block, since the program may itself be
    // waiting for its output to be taken.
    if (input >= 0)
        fcntl(input, F_SETFL, O_NONBLOCK);
    long long deadline = now_ms() + options.timeout_ms;
    int open_outputs = 2;
    int fds[2] = {program->output, program->error};
    std::string* sinks[2] = {&result.out, &result.err};
    signal(SIGPIPE, SIG_IGN);
    // The loop ends when both outputs are closed, not when the program exits: a child of the
    // program that still holds one keeps it going up to the deadline.
    while (open_outputs > 0) {
        long long remaining = deadline - now_ms();
        if (remaining <= 0) {
            result.timed_out = true;
            kill(program->pid, SIGKILL);
            break;
        }
        // Open descriptors are packed to the front, so places shift: once output has ended, error
        // is polls[0]. Results are therefore matched by descriptor, not by index.
        pollfd polls[3];
        int count = 0;
        for (int i = 0; i < 2; i++) {
            if (fds[i] >= 0)
                polls[count++] = pollfd{fds[i], POLLIN, 0};
        }
        if (input >= 0)
            polls[count++] = pollfd{input, POLLOUT, 0};
        if (poll(polls, count, static_cast<int>(remaining)) < 0 && errno != EINTR)
            break;
        for (int p = 0; p < count; p++) {
            if (polls[p].revents == 0)
                continue;
            if (polls[p].fd == input) {
                ssize_t n = write(input, options.input.data() + written, options.input.size() - written);
                if (n > 0)
                    written += static_cast<size_t>(n);
                // A failed write, such as EPIPE from a program that has closed its input, only
                // ends the sending; the output is still gathered.
                if (n < 0 || written == options.input.size()) {
                    close(input);
                    input = -1;
                }
                continue;
            }
            for (int i = 0; i < 2; i++) {
                if (polls[p].fd != fds[i])
                    continue;
                char buffer[65536];
                ssize_t n = read(fds[i], buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(fds[i]);
                    fds[i] = -1;
                    open_outputs--;
                }
            }
        }
    }
    if (input >= 0)
        close(input);
    for (int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
    int status = 0;
    waitpid(program->pid, &status, 0);
    // A second call with the same program now returns an empty result instead of waiting for a
    // process already collected.
    program->pid = -1;
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options)
{
    StartedProgram program = start_program(argv, options);
    return finish_program(&program, options);
}

bool holds_file_in(int pid, const std::string& folder)
{
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(fds.c_str());
    bool found = false;
    // A folder that could not be opened, as for a process that is gone, gives no entries and so
    // false. The search stops at the first match.
    while (dirent* e = d && !found ? readdir(d) : nullptr) {
        char target[4096];
        ssize_t length = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
        // The entries . and .. are not links, so readlink fails on them and they are passed over.
        if (length <= 0)
            continue;
        std::string path(target, static_cast<size_t>(length));
        // The slash is part of the comparison: /tmp/a matches /tmp/a/x but not /tmp/ab/x.
        found = path.compare(0, folder.size() + 1, folder + "/") == 0;
    }
    if (d)
        closedir(d);
    return found;
}

namespace {

// The sanitizer runtime wants to be first among the preloads.
std::string asan_options_for_preload()
{
    // The caller's own ASAN_OPTIONS are carried along after a colon, because this entry replaces
    // the inherited one.
    return std::string("ASAN_OPTIONS=verify_asan_link_order=0") +
           (std::getenv("ASAN_OPTIONS") ? std::string(":") + std::getenv("ASAN_OPTIONS") : std::string());
}

} // namespace

std::vector<std::string> faketime_env(const std::string& start)
{
    // The @ makes the clock start at the given time and run on from there. The monotonic clock
    // stays real, so the program's timeouts keep their length.
    return {
        std::string("LD_PRELOAD=") + FAKETIME_LIBRARY,
        "FAKETIME=@" + start,
        "FAKETIME_DONT_FAKE_MONOTONIC=1",
        asan_options_for_preload(),
    };
}

std::vector<std::string> read_failure_env(const std::string& name, long long after)
{
    // The library compares name with the end of the path, so a bare file name will do, but a.txt
    // also matches data.txt.
    return {
        std::string("LD_PRELOAD=") + READ_FAILURE_LIBRARY,
        "READ_FAILURE_NAME=" + name,
        "READ_FAILURE_AFTER=" + std::to_string(after),
        asan_options_for_preload(),
    };
}

std::vector<std::string> unlink_on_read_env(const std::string& name)
{
    return {
        std::string("LD_PRELOAD=") + UNLINK_ON_READ_LIBRARY,
        "UNLINK_ON_READ_NAME=" + name,
        asan_options_for_preload(),
    };
}

std::vector<std::string> no_unnamed_files_env()
{
    return {
        std::string("LD_PRELOAD=") + NO_UNNAMED_FILES_LIBRARY,
        asan_options_for_preload(),
    };
}

std::vector<std::string> preloading_both(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // For a variable in both lists the entry of a is kept, except LD_PRELOAD, whose values are
    // joined with those of a first: /x.so and /y.so become /x.so:/y.so.
    std::vector<std::string> both = a;
    for (const std::string& entry : b) {
        if (entry.compare(0, 11, "LD_PRELOAD=") != 0) {
            if (!names_variable_of(both, entry))
                both.push_back(entry);
            continue;
        }
        bool merged = false;
        for (std::string& mine : both) {
            if (mine.compare(0, 11, "LD_PRELOAD=") == 0) {
                mine += ":" + entry.substr(11);
                merged = true;
            }
        }
        if (!merged)
            both.push_back(entry);
    }
    return both;
}

std::vector<std::string> write_failure_env(const std::string& name, long long after)
{
    return {
        std::string("LD_PRELOAD=") + WRITE_FAILURE_LIBRARY,
        "WRITE_FAILURE_NAME=" + name,
        "WRITE_FAILURE_AFTER=" + std::to_string(after),
        asan_options_for_preload(),
    };
}

std::vector<std::string> byte_search_count_env(const std::string& count_path)
{
    return {
        std::string("LD_PRELOAD=") + BYTE_SEARCH_COUNT_LIBRARY,
        "BYTE_SEARCH_COUNT_FILE=" + count_path,
        asan_options_for_preload(),
    };
}

std::vector<std::string> read_count_env(const std::string& name, const std::string& count_path)
{
    // The count is written as the program exits normally; one killed by a signal leaves no count
    // file.
    return {
        std::string("LD_PRELOAD=") + READ_COUNT_LIBRARY,
        "READ_COUNT_NAME=" + name,
        "READ_COUNT_FILE=" + count_path,
        asan_options_for_preload(),
    };
}

std::vector<std::string> swap_on_lock_env(const std::string& name, const std::string& from, const std::string& to)
{
    return {
        std::string("LD_PRELOAD=") + SWAP_ON_LOCK_LIBRARY,
        "SWAP_ON_LOCK_NAME=" + name,
        "SWAP_ON_LOCK_FROM=" + from,
        "SWAP_ON_LOCK_TO=" + to,
        asan_options_for_preload(),
    };
}

bool names_variable_of(const std::vector<std::string>& entries, const std::string& entry)
{
    // The name is taken with its =, so that TERM=xterm does not match an entry for TERMINFO.
    std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : entries) {
        if (e.compare(0, name.size(), name) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> frozen_clock_env(const std::string& at)
{
    // Without the @ of faketime_env the clock stands still at the given time. TZ is set so that
    // the time means the same on every machine.
    return {
        std::string("LD_PRELOAD=") + FAKETIME_LIBRARY,
        "FAKETIME=" + at,
        "TZ=UTC",
        asan_options_for_preload(),
    };
}

std::vector<std::string> pinned_environment()
{
    return {
        "HOME=/nonexistent",
        "XDG_DATA_HOME=/nonexistent/.local/share",
        "XDG_DATA_DIRS=/nonexistent/share",
    };
}
