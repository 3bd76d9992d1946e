#include "platform/write_behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace {

struct Outcome {
    bool failed = false;
    int error = 0;
};

// Random runs of adds to two files, posts and releases, each add with
// up to more pieces than one file's share of a job holds, with the
// thread and without it: every file gets its pieces whole and in order.
TEST(WriteBehind, should_write_each_file_its_pieces_in_the_order_given)
{
    std::mt19937 random(5);
    std::string source;
    while (source.size() < 300000)
        source += static_cast<char>('a' + random() % 26);
    TempDir dir;
    for (bool threaded : {false, true}) {
        auto behind = std::make_unique<WriteBehind>();
        if (threaded)
            ASSERT_TRUE(write_behind_start(behind.get()));
        else
            behind->running = false;
        int fds[2];
        std::string expected[2];
        Outcome outcomes[2];
        for (int f = 0; f < 2; f++) {
            fds[f] = open(dir.at("out" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fds[f], 0);
        }
        for (int op = 0; op < 3000; op++) {
            unsigned kind = random() % 10;
            if (kind == 0) {
                write_behind_post(behind.get());
                continue;
            }
            if (kind == 1) {
                size_t at = random() % source.size();
                write_behind_release(behind.get(), source.data() + at, random() % 5000);
                continue;
            }
            int f = static_cast<int>(random() % 2);
            std::vector<struct iovec> pieces(random() % 50 == 0 ? 600 + random() % 600 : 1 + random() % 20);
            for (struct iovec& piece : pieces) {
                size_t length = random() % 200;
                size_t at = random() % (source.size() - length);
                piece.iov_base = const_cast<char*>(source.data() + at);
                piece.iov_len = length;
                expected[f].append(source, at, length);
            }
            write_behind_add(behind.get(), fds[f], pieces.data(), static_cast<int>(pieces.size()),
                             &outcomes[f].failed, &outcomes[f].error);
        }
        write_behind_stop(behind.get());
        for (int f = 0; f < 2; f++) {
            close(fds[f]);
            EXPECT_FALSE(outcomes[f].failed);
            EXPECT_TRUE(same_bytes(read_file(dir.at("out" + std::to_string(f))), expected[f]))
                << (threaded ? "with" : "without") << " the thread, file " << f;
        }
    }
}

// A pipe that is read only a while later keeps the thread in its write,
// so that a release that did not wait for it would let the bytes change
// under the write. Whether the job is with the thread or still being put
// together, the reader gets the bytes as they were given.
TEST(WriteBehind, should_wait_for_the_writes_from_memory_before_it_may_change)
{
    for (bool posted : {true, false}) {
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        std::string got;
        std::thread slow_reader([&] {
            usleep(100000);
            char block[65536];
            ssize_t n;
            while ((n = read(pipe_fds[0], block, sizeof block)) > 0)
                got.append(block, static_cast<size_t>(n));
        });
        auto behind = std::make_unique<WriteBehind>();
        ASSERT_TRUE(write_behind_start(behind.get()));
        std::string bytes(1 << 20, 'a');
        struct iovec piece = {&bytes[0], bytes.size()};
        Outcome outcome;
        write_behind_add(behind.get(), pipe_fds[1], &piece, 1, &outcome.failed, &outcome.error);
        if (posted)
            write_behind_post(behind.get());
        write_behind_release(behind.get(), bytes.data() + 4096, 10);
        std::memset(&bytes[0], 'b', bytes.size());
        write_behind_stop(behind.get());
        close(pipe_fds[1]);
        slow_reader.join();
        close(pipe_fds[0]);
        EXPECT_FALSE(outcome.failed);
        EXPECT_TRUE(got == std::string(1 << 20, 'a')) << (posted ? "posted" : "put together");
    }
}

// A failed write shows once the job has been waited for, with the first
// error, and the other file of the same jobs is written all the same.
TEST(WriteBehind, should_tell_a_failed_write_and_write_the_other_files)
{
    TempDir dir;
    auto behind = std::make_unique<WriteBehind>();
    ASSERT_TRUE(write_behind_start(behind.get()));
    int full = open("/dev/full", O_WRONLY);
    int file = open(dir.at("kept").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(full, 0);
    ASSERT_GE(file, 0);
    std::string bytes(100000, 'k');
    struct iovec piece = {&bytes[0], bytes.size()};
    Outcome lost;
    Outcome kept;
    for (int job = 0; job < 3; job++) {
        write_behind_add(behind.get(), full, &piece, 1, &lost.failed, &lost.error);
        write_behind_add(behind.get(), file, &piece, 1, &kept.failed, &kept.error);
        write_behind_post(behind.get());
    }
    write_behind_finish(behind.get());
    EXPECT_TRUE(lost.failed);
    EXPECT_EQ(lost.error, ENOSPC);
    EXPECT_FALSE(kept.failed);
    write_behind_stop(behind.get());
    close(full);
    close(file);
    EXPECT_EQ(read_file(dir.at("kept")), bytes + bytes + bytes);
}

// The signals that come from outside are blocked in the writing thread,
// so that they reach the program's own thread and its handlers; those
// a write raises itself are not.
TEST(WriteBehind, should_leave_the_signals_from_outside_to_the_program_s_own_thread)
{
    auto behind = std::make_unique<WriteBehind>();
    ASSERT_TRUE(write_behind_start(behind.get()));
    // A job written: the thread has started and set its own mask.
    int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(null, 0);
    char byte = 'x';
    struct iovec piece = {&byte, 1};
    Outcome outcome;
    write_behind_add(behind.get(), null, &piece, 1, &outcome.failed, &outcome.error);
    write_behind_finish(behind.get());
    close(null);
    // The thread goes by its name.
    unsigned long long blocked = 0;
    int found = 0;
    for (const std::string& task : names_in("/proc/self/task")) {
        std::ifstream comm("/proc/self/task/" + task + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name != "write behind")
            continue;
        found++;
        std::ifstream status("/proc/self/task/" + task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, 7, "SigBlk:") == 0)
                blocked = std::stoull(line.substr(7), nullptr, 16);
        }
    }
    write_behind_stop(behind.get());
    ASSERT_EQ(found, 1);
    auto is_blocked = [&](int signal) { return (blocked >> (signal - 1) & 1) != 0; };
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGUSR1, SIGALRM})
        EXPECT_TRUE(is_blocked(signal)) << strsignal(signal);
    for (int signal : {SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS})
        EXPECT_FALSE(is_blocked(signal)) << strsignal(signal);
}

} // namespace
