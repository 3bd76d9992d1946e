// Preloaded into a program under test: an open with O_TMPFILE fails
// with EOPNOTSUPP, as on a file system that cannot make a file with no
// name, so that the program's way without one is what runs.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

// The open of the C library by the name real_name, unless flags ask for
// a file with no name; the mode, where flags take one, is in list.
int open_refusing_unnamed(const char* real_name, const char* path, int flags, va_list list)
{
    bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    mode_t mode = (flags & O_CREAT) != 0 || unnamed ? static_cast<mode_t>(va_arg(list, int)) : 0;
    if (unnamed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    OpenFunction real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, real_name));
    return real(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list list;
    va_start(list, flags);
    int fd = open_refusing_unnamed("open", path, flags, list);
    va_end(list);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list list;
    va_start(list, flags);
    int fd = open_refusing_unnamed("open64", path, flags, list);
    va_end(list);
    return fd;
}
