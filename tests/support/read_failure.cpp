// Preloaded into a program under test: reads of the file whose path
// ends in $READ_FAILURE_NAME deliver its first $READ_FAILURE_AFTER bytes,
// then fail with EIO, as a disk that goes bad part-way would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool is_failing_file(int fd)
{
    const char* name = std::getenv("READ_FAILURE_NAME");
    if (name == nullptr)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    size_t suffix = std::strlen(name);
    return static_cast<size_t>(length) >= suffix && std::strcmp(path + length - suffix, name) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static ReadFunction real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    if (is_failing_file(fd)) {
        const char* after = std::getenv("READ_FAILURE_AFTER");
        off_t limit = after ? std::atoll(after) : 0;
        off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= limit) {
            errno = EIO;
            return -1;
        }
        if (static_cast<off_t>(count) > limit - at)
            count = static_cast<size_t>(limit - at);
    }
    return real_read(fd, buffer, count);
}
