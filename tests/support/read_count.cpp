// Preloaded into a program under test: counts the read calls the
// program makes on the file whose path ends in $READ_COUNT_NAME (read,
// pread and pread64) and the bytes they deliver, and at its exit writes
// "calls bytes" to the file $READ_COUNT_FILE. A test can then tell a
// program that reads a file a few times over from one that reads it
// again and again.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

#include "support/descriptor_path.h"

namespace {

unsigned long long calls = 0;
unsigned long long bytes = 0;

ssize_t counted(int fd, ssize_t got)
{
    if (descriptor_path_ends_in(fd, std::getenv("READ_COUNT_NAME"))) {
        calls++;
        if (got > 0)
            bytes += static_cast<unsigned long long>(got);
    }
    return got;
}

__attribute__((destructor)) void write_count()
{
    const char* path = std::getenv("READ_COUNT_FILE");
    if (path == nullptr)
        return;
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%llu %llu\n", calls, bytes);
        std::fclose(out);
    }
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static ReadFunction real_read = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    return counted(fd, real_read(fd, buffer, count));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
    static PreadFunction real_pread = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread"));
    return counted(fd, real_pread(fd, buffer, count, offset));
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    using PreadFunction = ssize_t (*)(int, void*, size_t, off64_t);
    static PreadFunction real_pread = reinterpret_cast<PreadFunction>(dlsym(RTLD_NEXT, "pread64"));
    return counted(fd, real_pread(fd, buffer, count, offset));
}
