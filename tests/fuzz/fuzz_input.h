// Reading a fuzzer's input as a sequence of small numbers and byte
// strings, so that one input drives a whole run of calls. Every take
// succeeds: an input that runs out gives zeros and empty strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

struct FuzzInput {
    const uint8_t* data;
    size_t size;
};

inline unsigned take_byte(FuzzInput* in)
{
    if (in->size == 0)
        return 0;
    unsigned b = in->data[0];
    in->data++;
    in->size--;
    return b;
}

inline unsigned take_u16(FuzzInput* in)
{
    unsigned low = take_byte(in);
    return low | (take_byte(in) << 8);
}

// At most max bytes, fewer when the input runs out.
inline std::string take_bytes(FuzzInput* in, size_t max)
{
    size_t n = in->size < max ? in->size : max;
    std::string s(reinterpret_cast<const char*>(in->data), n);
    in->data += n;
    in->size -= n;
    return s;
}

// A length byte, then that many bytes.
inline std::string take_string(FuzzInput* in)
{
    return take_bytes(in, take_byte(in));
}

inline std::string take_rest(FuzzInput* in)
{
    return take_bytes(in, in->size);
}

// A file that lives in memory, opened by its path as any file is.
struct MemoryFile {
    int fd;
    char path[64];
};

inline MemoryFile memory_file_create(const char* name)
{
    MemoryFile file;
    file.fd = memfd_create(name, 0);
    if (file.fd < 0)
        std::abort();
    std::snprintf(file.path, sizeof file.path, "/proc/self/fd/%d", file.fd);
    return file;
}

// Makes the file hold exactly bytes.
inline void memory_file_put(const MemoryFile& file, const std::string& bytes)
{
    if (ftruncate(file.fd, 0) != 0 ||
        pwrite(file.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

// A failed invariant: says which, and aborts, so the fuzzer keeps the
// input that broke it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
