// Preloaded into a program under test: an open with O_TMPFILE fails
// with EOPNOTSUPP, as on a file system that cannot make a file with no
// name, so that the program's way without one is what runs.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

bool asks_for_unnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t mode_argument(int flags, va_list list)
{
    return (flags & O_CREAT) != 0 || asks_for_unnamed(flags) ? static_cast<mode_t>(va_arg(list, int)) : 0;
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    using OpenFunction = int (*)(const char*, int, ...);
    static OpenFunction real_open = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    va_list list;
    va_start(list, flags);
    mode_t mode = mode_argument(flags, list);
    va_end(list);
    if (asks_for_unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_open(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    using OpenFunction = int (*)(const char*, int, ...);
    static OpenFunction real_open64 = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    va_list list;
    va_start(list, flags);
    mode_t mode = mode_argument(flags, list);
    va_end(list);
    if (asks_for_unnamed(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_open64(path, flags, mode);
}
