#include "platform/process.h"

#include "platform/write_behind.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr size_t stdout_block_size = 64 * 1024;
char stdout_block[stdout_block_size];

// Standard output was closed when the program started.
bool stdout_closed_at_start = false;

} // namespace

void process_prepare_standard_streams()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0)
            continue;
        // A closed standard output takes no output: /dev/null holds its
        // place open for reading only, so that every write to it fails
        // as a write to the closed descriptor would.
        if (fd == STDOUT_FILENO)
            stdout_closed_at_start = true;
        int opened = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    if (isatty(STDOUT_FILENO))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    else
        std::setvbuf(stdout, stdout_block, _IOFBF, stdout_block_size);
}

namespace {

[[noreturn]] void fail_standard_output(const char* program, int failure_code, int error)
{
    if (stdout_closed_at_start)
        error = EBADF;
    else if (error == 0)
        error = EIO;
    // Nothing more is tried on the way out.
    __fpurge(stdout);
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(error));
    std::exit(failure_code);
}

} // namespace

void process_check_standard_output(const char* program, int failure_code)
{
    // A failed write leaves its reason in errno; the stream keeps only
    // the fact that it failed, and drops the bytes it could not write.
    int error = errno;
    if (std::fflush(stdout) != 0)
        error = errno;
    else if (!std::ferror(stdout))
        return;
    fail_standard_output(program, failure_code, error);
}

void process_write_standard_output(const char* program, int failure_code, const char* bytes, size_t length)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        process_check_standard_output(program, failure_code);
    if (length == 0)
        return;
    struct iovec piece = {const_cast<char*>(bytes), length};
    int error = write_all_pieces(STDOUT_FILENO, &piece, 1);
    if (error != 0)
        fail_standard_output(program, failure_code, error);
}

void process_own_path(const char* argv0, char* out, size_t size)
{
    if (size == 0)
        return;
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length > 0 && static_cast<size_t>(length) < size) {
        out[length] = '\0';
        return;
    }
    std::strncpy(out, argv0 ? argv0 : "", size - 1);
    out[size - 1] = '\0';
}

const char* process_environment(const char* name)
{
    return std::getenv(name);
}

bool process_asks_help(const char* argument)
{
    return argument[0] == '?' || (argument[0] != '\0' && argument[1] == '?') || std::strcmp(argument, "--help") == 0;
}
