// Runs a program again and again as the only job on a pseudo-terminal of
// a set size, with keys typed before it starts and its cursor queries
// answered, and prints how long the runs took from start to exit.
//
//   pty_timer RUNS COLUMNS ROWS KEYS -- PROGRAM [ARGUMENTS...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns the milliseconds from just before the fork until the child has been reaped. Meanwhile
// the parent drains the terminal, until a read fails or a whole second passes without output.
double run_once(int columns, int rows, const std::string& keys, char** argv)
{
    struct winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    // Written before the fork, so the keys already wait in the terminal's input when the program
    // starts.
    if (!keys.empty() && write(master, keys.data(), keys.size()) < 0)
        std::exit(1);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        // Only a session leader can take a controlling terminal, so this must precede TIOCSCTTY.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        close(slave);
        execv(argv[0], argv);
        // Unlike exit, this does not flush stdio buffers copied from the parent.
        _exit(127);
    }
    // With the parent's copy closed, reading the master fails once the child's side is gone, which
    // ends the loop without waiting out the poll.
    close(slave);
    std::string seen;
    for (;;) {
        struct pollfd ready = {master, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0)
            break;
        char buffer[65536];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(got));
        // The program asks for the cursor position; the reply says row 20, column 5.
        size_t query = seen.find("\x1b[6n");
        if (query != std::string::npos) {
            seen.erase(0, query + 4);
            if (write(master, "\x1b[20;5R", 7) < 0)
                break;
        } else if (seen.size() > 4) {
            // Keeps the last four bytes, so a query split between reads is still found: ESC [ 6
            // now, n in the next.
            seen.erase(0, seen.size() - 4);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    auto end = std::chrono::steady_clock::now();
    close(master);
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "the program did not exit normally\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: pty_timer RUNS COLUMNS ROWS KEYS -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::vector<double> times;
    for (int i = 0; i < runs; i++)
        times.push_back(run_once(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv + 6));
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::string command;
    for (int i = 6; i < argc; i++)
        command += (i > 6 ? " " : "") + std::string(argv[i]);
    // The median is the element at half the count: with 4 runs, index 2, the third fastest.
    std::printf("%-40s mean %.3f ms  median %.3f ms  min %.3f ms  (%d runs)\n", command.c_str(), sum / runs,
                times[times.size() / 2], times.front(), runs);
    return 0;
}
