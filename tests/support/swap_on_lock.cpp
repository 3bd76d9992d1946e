// Preloaded into a program under test: just before the program's first
// flock of the file whose path ends in $SWAP_ON_LOCK_NAME, renames
// $SWAP_ON_LOCK_FROM over $SWAP_ON_LOCK_TO, as another process that
// replaces the file while the program opens it would; once only. A test
// can then meet the moment a loop of renames meets by chance.
#include <cstdlib>
#include <cstdio>
#include <dlfcn.h>
#include <sys/file.h>

#include "support/descriptor_path.h"

namespace {

bool swapped = false;

} // namespace

extern "C" int flock(int fd, int operation)
{
    using FlockFunction = int (*)(int, int);
    static FlockFunction real_flock = reinterpret_cast<FlockFunction>(dlsym(RTLD_NEXT, "flock"));
    const char* from = std::getenv("SWAP_ON_LOCK_FROM");
    const char* to = std::getenv("SWAP_ON_LOCK_TO");
    bool named = descriptor_path_ends_in(fd, std::getenv("SWAP_ON_LOCK_NAME"));
    if (!swapped && from != nullptr && to != nullptr && named) {
        swapped = true;
        std::rename(from, to);
    }
    return real_flock(fd, operation);
}
