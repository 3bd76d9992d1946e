// The import ended part-way: by each signal that ends a program, by a
// pipe that no one reads, by a file too large for its limit; and the
// same with that signal ignored when it started, as nohup leaves SIGHUP.
// The file it names (-o or --rejects) is either as it was or complete,
// and no temporary file is left beside it, where it makes its temporary
// file with no name and where it names one.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ending_signals.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

enum class Ending { signal, unread_pipe, file_size_limit };

struct Way {
    Ending ending;
    int signal_number;   // the signal it ends by, or would
};

// Every signal the import catches (the list's kinds but a crash), sent
// while it reads; then the two that a write brings about.
std::vector<Way> ways_to_end()
{
    std::vector<Way> ways;
    EndingSignals list;
    ending_signals_list(&list);
    for (int i = 0; i < list.count; i++) {
        if (list.signals[i].kind != ending_signal_crash)
            ways.push_back(Way{Ending::signal, list.signals[i].number});
    }
    ways.push_back(Way{Ending::unread_pipe, SIGPIPE});
    ways.push_back(Way{Ending::file_size_limit, SIGXFSZ});
    return ways;
}

// Entries that fit a 40 x 12 screen, and entries too tall for it, from
// first to last; the input is the two in turns, a fortune collection.
struct Collection {
    std::string input;
    std::string data_file;   // what the complete data file holds
    std::string rejects;     // what the complete rejects hold
};

Collection collection(int from, int to)
{
    Collection c;
    for (int i = from; i < to; i++) {
        std::string tall;
        for (int line = 0; line < 6; line++)
            tall += "tall " + std::to_string(i) + " line " + std::to_string(line) + "\n";
        c.input += "entry " + std::to_string(i) + "\n%\n" + tall + "%\n";
        c.data_file += "entry " + std::to_string(i) + "\r\n";
        c.rejects += tall + "%\n";
    }
    return c;
}

// Waits until the import holds a file open in folder: its temporary
// file, named or not, which it makes once it has started.
bool wait_for_temporary_file(int pid, const std::string& folder)
{
    for (int waited = 0; waited < 10000; waited++) {
        if (holds_file_in(pid, folder))
            return true;
        usleep(1000);
    }
    return false;
}

TEST(PimportEndings, should_leave_the_named_file_as_it_was_or_complete_and_no_temporary_file)
{
    const Collection before_signal = collection(0, 20);
    const Collection after_signal = collection(20, 200);
    // A UTF-8 data file, the default: the mark, then the entries.
    const std::string complete_data = "\xEF\xBB\xBF" + before_signal.data_file + after_signal.data_file;
    const std::string complete_rejects = before_signal.rejects + after_signal.rejects;
    const std::vector<std::vector<std::string>> temporary_files = {{}, no_unnamed_files_env()};
    signal(SIGPIPE, SIG_IGN);
    for (const Way& way : ways_to_end()) {
        for (bool ignored : {false, true}) {
            for (bool named_is_data_file : {true, false}) {
                for (const std::vector<std::string>& env : temporary_files) {
                    TempDir dir;
                    dir.write("kept", "old\r\n");
                    // The other output goes to standard output.
                    std::vector<std::string> argv = {PIMPORT_BINARY, "-q", "--screen=40x12"};
                    if (named_is_data_file) {
                        argv.push_back("-o");
                        argv.push_back("kept");
                        argv.push_back("--rejects=-");
                    } else {
                        argv.push_back("--rejects=kept");
                    }
                    RunOptions options;
                    options.directory = dir.path;
                    options.env = env;
                    if (ignored)
                        options.ignored_signals = {way.signal_number};
                    options.stdout_unread = way.ending == Ending::unread_pipe;
                    if (way.ending == Ending::file_size_limit)
                        options.file_size_limit = 1000;
                    std::string row = std::string(strsignal(way.signal_number)) +
                                      (way.ending == Ending::signal ? " sent" : " from a write") +
                                      (ignored ? ", ignored" : "") + (named_is_data_file ? ", -o" : ", --rejects") +
                                      (env.empty() ? ", no name" : ", named");

                    RunResult r;
                    if (way.ending == Ending::signal) {
                        StartedProgram program = start_program(argv, options);
                        ASSERT_GE(program.pid, 0);
                        ASSERT_EQ(write(program.input, before_signal.input.data(), before_signal.input.size()),
                                  static_cast<ssize_t>(before_signal.input.size()));
                        ASSERT_TRUE(wait_for_temporary_file(program.pid, dir.path)) << row;
                        kill(program.pid, way.signal_number);
                        options.input = after_signal.input;
                        r = finish_program(&program, options);
                    } else {
                        options.input = before_signal.input + after_signal.input;
                        r = run_program(argv, options);
                    }

                    EXPECT_FALSE(r.timed_out) << row;
                    std::string kept = read_file(dir.at("kept"));
                    if (ignored && way.ending == Ending::signal) {
                        EXPECT_EQ(r.exit_code, 0) << row << ": " << r.err;
                        EXPECT_TRUE(kept == (named_is_data_file ? complete_data : complete_rejects)) << row;
                    } else if (ignored) {
                        EXPECT_EQ(r.exit_code, 1) << row;
                        EXPECT_NE(r.err.find(": write error: "), std::string::npos) << row << ": " << r.err;
                        EXPECT_EQ(kept, "old\r\n") << row;
                    } else {
                        EXPECT_EQ(r.signal, way.signal_number) << row << ": " << r.err;
                        EXPECT_EQ(kept, "old\r\n") << row;
                    }
                    EXPECT_EQ(names_in(dir.path), std::set<std::string>{"kept"}) << "no temporary file left: " << row;
                }
            }
        }
    }
}

} // namespace
