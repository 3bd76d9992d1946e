// Runs a program the way a user's shell would without a terminal: in a
// new session (so it has no controlling terminal), with standard input
// from a pipe, /dev/null or closed, and its output captured.
#pragma once

#include <string>
#include <vector>

enum class Stdin { bytes, closed };

struct RunOptions {
    Stdin stdin_kind = Stdin::bytes;
    std::string input;                   // written to standard input, then closed
    std::string stdin_path;              // standard input from this file instead
    std::vector<std::string> env;        // NAME=value, added to the environment
    std::string directory;               // working directory; empty: as now
    int timeout_ms = 20000;
    bool unprivileged = false;           // as the user nobody when the tests run as root
    std::string stdout_path;             // standard output to this file instead of captured
    bool stdout_closed = false;          // standard output closed, as with >&-
    bool stdout_append = false;          // with stdout_path: opened for appending (>>), not emptied
    std::string stderr_path;             // standard error to this file instead of captured
    bool stderr_append = false;          // with stderr_path: opened for appending
    bool stdout_unread = false;          // standard output a pipe that no one reads: closed at its other end
    std::vector<int> ignored_signals;    // ignored when the program starts, as nohup leaves SIGHUP
    long long file_size_limit = -1;      // bytes a file may grow to (ulimit -f); -1: no limit
};

struct RunResult {
    int exit_code = -1;     // -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, or 0
    bool timed_out = false;
    std::string out;
    std::string err;
};

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

// The same in two steps, for a test that acts on the program while it
// runs (sends it a signal, say): start_program starts it, with its
// standard input left open, and finish_program writes options.input to
// it, closes it, takes what the program writes and waits for its end.
struct StartedProgram {
    int pid = -1;
    int input = -1;    // its standard input, for the test to write to
    int output = -1;
    int error = -1;
};
StartedProgram start_program(const std::vector<std::string>& argv, const RunOptions& options = {});
RunResult finish_program(StartedProgram* program, const RunOptions& options = {});

// Whether the process pid holds a file open in folder (or one that was
// there: a file with no name made there shows as in it).
bool holds_file_in(int pid, const std::string& folder);

// The process's environment with the given NAME=value entries in place
// of any inherited ones of the same name, and HOME and the XDG_
// variables pinned (pinned_environment).
std::vector<std::string> environment_with(const std::vector<std::string>& given);

// Pointers to the strings and a null one after them, as execve takes.
std::vector<char*> pointers_to(std::vector<std::string>& strings);

// Environment entries that preload libfaketime with the clock starting
// at the given local time ("2024-02-29 10:00:00") and running on.
std::vector<std::string> faketime_env(const std::string& start);

// Environment entries under which the program's reads of the file whose
// path ends in name give its first `after` bytes, then fail with EIO.
std::vector<std::string> read_failure_env(const std::string& name, long long after);

// Environment entries under which the program's first read of the file
// whose path ends in name removes that file first; it reads on from the
// open file.
std::vector<std::string> unlink_on_read_env(const std::string& name);

// Environment entries under which the program cannot open a file with
// no name (O_TMPFILE), as on a file system that has none.
std::vector<std::string> no_unnamed_files_env();

// The entries of a and of b, each library of both preloaded.
std::vector<std::string> preloading_both(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Environment entries under which the program's writes to a file whose
// path holds name take its first `after` bytes, then fail with ENOSPC.
std::vector<std::string> write_failure_env(const std::string& name, long long after);

// Environment entries under which the program counts the bytes that its
// calls of memchr look at, and writes the count to the file count_path
// as it exits.
std::vector<std::string> byte_search_count_env(const std::string& count_path);

// Environment entries under which the program counts its read calls on
// the file whose path ends in name, and the bytes they deliver, and
// writes "calls bytes" to the file count_path as it exits.
std::vector<std::string> read_count_env(const std::string& name, const std::string& count_path);

// Environment entries under which, just before the program first locks
// the file whose path ends in name, from is renamed over to.
std::vector<std::string> swap_on_lock_env(const std::string& name, const std::string& from, const std::string& to);

// Whether entries (NAME=value) hold one for the variable that entry sets.
bool names_variable_of(const std::vector<std::string>& entries, const std::string& entry);

// Environment entries that preload libfaketime with the clock standing
// still at the given time in UTC ("2024-01-15 10:00:00.37": hundredths
// may be given), the monotonic clock with it.
std::vector<std::string> frozen_clock_env(const std::string& at);

// HOME and the XDG data folders of every program a test runs, unless the
// test gives its own: folders that do not exist, so that neither a data
// file of the user's own nor one installed on the machine changes what
// the viewer finds. Every other XDG_ variable of the tests' own
// environment is left out.
std::vector<std::string> pinned_environment();
