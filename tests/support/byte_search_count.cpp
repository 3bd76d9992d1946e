// Preloaded into a program under test: counts the bytes that the
// program's own calls of memchr look at (up to and including the byte
// found, or all of them when none is), and at its exit writes the count
// to the file $BYTE_SEARCH_COUNT_FILE. A test can then tell a program
// that looks at each byte a few times from one that looks again and
// again at bytes it has looked at before.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

unsigned long long looked_at = 0;

using MemchrFunction = void* (*)(const void*, int, size_t);

// The C library's own memchr, once the loader can say where it is; a
// plain walk until then (finding it may search memory itself).
MemchrFunction real_memchr = nullptr;
bool looking_up = false;

void* walk(const void* bytes, int wanted, size_t count)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; i++) {
        if (p[i] == static_cast<unsigned char>(wanted))
            return const_cast<unsigned char*>(p + i);
    }
    return nullptr;
}

__attribute__((destructor)) void write_count()
{
    const char* path = std::getenv("BYTE_SEARCH_COUNT_FILE");
    if (path == nullptr)
        return;
    if (FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%llu\n", looked_at);
        std::fclose(out);
    }
}

} // namespace

extern "C" void* memchr(const void* bytes, int wanted, size_t count)
{
    if (real_memchr == nullptr && !looking_up) {
        looking_up = true;
        real_memchr = reinterpret_cast<MemchrFunction>(dlsym(RTLD_NEXT, "memchr"));
        looking_up = false;
    }
    void* found = real_memchr != nullptr ? real_memchr(bytes, wanted, count) : walk(bytes, wanted, count);
    looked_at += found != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(found) -
                                                        static_cast<const unsigned char*>(bytes)) + 1
                                  : count;
    return found;
}
