// Runs a program on a pseudo-terminal of a set size, as the foreground
// job of a small session leader (the way a shell runs it), with a real
// terminal emulator showing what it writes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <termios.h>
#include <utility>
#include <vector>

#include "support/emulator.h"

struct PtyOptions {
    int columns = 80;
    int rows = 25;
    bool answer_cursor_reports = true;
    std::vector<std::string> env;   // NAME=value, added to the environment
                                    // (TERM=xterm and NO_COLOR= unless given)
    std::string directory;          // working directory; empty: as now
    bool background = false;        // started as a background job, as with &
    int reply_delay_ms = 0;         // cursor reports are answered this late
    std::string reply_first;        // typed in front of every answer
};

// What happened to the program, as the session leader saw it.
enum class JobState { running, exited, signaled, stopped, continued };

struct PtySession {
    explicit PtySession(const PtyOptions& options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts argv; the emulator first takes prelude (to place its cursor,
    // say), and typed_ahead is typed before the program starts. False
    // when the program could not be started.
    bool start(const std::vector<std::string>& argv, const std::string& prelude = "",
               const std::string& typed_ahead = "");

    // Types bytes at the terminal, taking what the program writes
    // meanwhile, so that one that writes back what it reads goes on.
    // Bytes the terminal has not taken within timeout_ms fail the test
    // (as EXPECT does): the message gives the first of them and how many
    // of them were taken.
    void type(const std::string& bytes, int timeout_ms = 5000);

    // Pumps the program's output into the emulator until condition holds
    // or timeout_ms passes. Returns whether it held.
    bool wait_until(const std::function<bool()>& condition, int timeout_ms = 10000);
    bool wait_for_text(const std::string& text, int timeout_ms = 10000);

    // Waits for the program to change state to one of the given kind.
    bool wait_for_state(JobState wanted, int timeout_ms = 10000);

    // The terminal's mode as the program left it or holds it now.
    termios mode() const;

    void signal(int signal_number);

    // As a shell's fg: gives the terminal to the job and sends it
    // SIGCONT.
    void foreground();
    // As a shell once its job has stopped: takes the terminal back for
    // the session leader.
    void take_terminal();
    // Whether the job is the terminal's foreground process group.
    bool job_in_foreground() const;
    // How many bytes typed at the terminal no program has read yet.
    int unread_input() const;

    PtyOptions options;
    termios first_mode = {};   // the terminal's mode before the program ran
    std::unique_ptr<Emulator> emulator;
    int master = -1;
    int events = -1;       // the session leader's reports
    int job = -1;          // the program's process id
    JobState state = JobState::running;
    int exit_code = -1;    // once exited
    int end_signal = 0;    // once ended by a signal
    std::string output;    // every byte the program wrote
    int replies_sent = 0;  // cursor reports answered so far

private:
    void pump(int timeout_ms);
    void take_output();
    void read_events();
    void send_due_replies();
    int leader = -1;
    std::vector<std::pair<long long, std::string>> due_replies;   // when, what
};

// Whether two terminal modes agree in every flag and in the read
// settings (VMIN, VTIME).
bool same_mode(const termios& a, const termios& b);

// Printed by a failing test: the screen as the emulator shows it.
std::string framed(const std::string& screen_text);
