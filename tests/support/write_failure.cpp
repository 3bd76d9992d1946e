// Preloaded into a program under test: writes to a file whose path holds
// $WRITE_FAILURE_NAME take its first $WRITE_FAILURE_AFTER bytes, then
// fail with ENOSPC, as a disk that fills up part-way would.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include "support/descriptor_path.h"

namespace {

bool is_failing_file(int fd)
{
    const char* name = std::getenv("WRITE_FAILURE_NAME");
    char path[4096];
    return name != nullptr && descriptor_path(fd, path, sizeof path) && std::strstr(path, name) != nullptr;
}

// How many of count bytes may still be written to fd; -1 when none.
ssize_t room_for(int fd, size_t count)
{
    const char* after = std::getenv("WRITE_FAILURE_AFTER");
    off_t limit = after ? std::atoll(after) : 0;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= limit)
        return -1;
    return static_cast<off_t>(count) > limit - at ? static_cast<ssize_t>(limit - at) : static_cast<ssize_t>(count);
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    using WriteFunction = ssize_t (*)(int, const void*, size_t);
    static WriteFunction real_write = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    if (is_failing_file(fd)) {
        ssize_t room = room_for(fd, count);
        if (room < 0) {
            errno = ENOSPC;
            return -1;
        }
        count = static_cast<size_t>(room);
    }
    return real_write(fd, buffer, count);
}

extern "C" ssize_t writev(int fd, const struct iovec* pieces, int count)
{
    using WritevFunction = ssize_t (*)(int, const struct iovec*, int);
    static WritevFunction real_writev = reinterpret_cast<WritevFunction>(dlsym(RTLD_NEXT, "writev"));
    if (is_failing_file(fd) && count > 0) {
        size_t total = 0;
        for (int i = 0; i < count; i++)
            total += pieces[i].iov_len;
        ssize_t room = room_for(fd, total);
        if (room < 0) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<size_t>(room) < total) {
            // A short write of what still fits in the first piece.
            size_t first = pieces[0].iov_len < static_cast<size_t>(room) ? pieces[0].iov_len : static_cast<size_t>(room);
            return write(fd, pieces[0].iov_base, first);
        }
    }
    return real_writev(fd, pieces, count);
}
