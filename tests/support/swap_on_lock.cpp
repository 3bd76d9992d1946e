// Preloaded into a program under test: just before the program's first
// flock of the file whose path ends in $SWAP_ON_LOCK_NAME, renames
// $SWAP_ON_LOCK_FROM over $SWAP_ON_LOCK_TO, as another process that
// replaces the file while the program opens it would; once only. A test
// can then meet the moment a loop of renames meets by chance.
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/file.h>

#include "support/descriptor_path.h"

namespace {

bool swapped = false;

bool is_named_file(int fd)
{
    const char* name = std::getenv("SWAP_ON_LOCK_NAME");
    char path[4096];
    if (name == nullptr || !descriptor_path(fd, path, sizeof path))
        return false;
    size_t length = std::strlen(path);
    size_t suffix = std::strlen(name);
    return length >= suffix && std::strcmp(path + length - suffix, name) == 0;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    using FlockFunction = int (*)(int, int);
    static FlockFunction real_flock = reinterpret_cast<FlockFunction>(dlsym(RTLD_NEXT, "flock"));
    const char* from = std::getenv("SWAP_ON_LOCK_FROM");
    const char* to = std::getenv("SWAP_ON_LOCK_TO");
    if (!swapped && from != nullptr && to != nullptr && is_named_file(fd)) {
        swapped = true;
        std::rename(from, to);
    }
    return real_flock(fd, operation);
}
