// Preloaded into a program under test: the first read of the file whose
// path ends in $UNLINK_ON_READ_NAME first removes that file from its
// directory, so every byte the program reads comes from a file that is
// still open but no longer has a name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Once removed, the file's link in /proc names it "... (deleted)", so
// it is removed once only.
void unlink_if_named(int fd)
{
    const char* name = std::getenv("UNLINK_ON_READ_NAME");
    if (name == nullptr)
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return;
    path[length] = '\0';
    size_t suffix = std::strlen(name);
    if (static_cast<size_t>(length) >= suffix && std::strcmp(path + length - suffix, name) == 0)
        unlink(path);
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static ReadFunction real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    unlink_if_named(fd);
    return real_read(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
    static PreadFunction real_pread = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread"));
    unlink_if_named(fd);
    return real_pread(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    using PreadFunction = ssize_t (*)(int, void*, size_t, off64_t);
    static PreadFunction real_pread = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread64"));
    unlink_if_named(fd);
    return real_pread(fd, buffer, count, offset);
}
