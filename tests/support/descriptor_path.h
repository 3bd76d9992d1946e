// The path an open file descriptor of this process stands for, as /proc
// tells it: for the preloaded shims, which pick the files they act on by
// name.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Fills path (size bytes) with it, NUL-terminated. False when /proc does
// not tell.
inline bool descriptor_path(int fd, char* path, size_t size)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, path, size - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    return true;
}

// Whether the path of fd ends in name; false for a name of nullptr (a
// variable that is not set).
inline bool descriptor_path_ends_in(int fd, const char* name)
{
    char path[4096];
    if (name == nullptr || !descriptor_path(fd, path, sizeof path))
        return false;
    size_t length = std::strlen(path);
    size_t suffix = std::strlen(name);
    return length >= suffix && std::strcmp(path + length - suffix, name) == 0;
}
