#include "platform/files.h"

#include "platform/ascii.h"
#include "platform/utf8.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool same_ignoring_case(const char* name, const char* part, size_t part_length)
{
    for (size_t i = 0; i < part_length; i++) {
        int a = static_cast<unsigned char>(name[i]);
        int b = static_cast<unsigned char>(part[i]);
        if (a == '\0' || ascii_upper(a) != ascii_upper(b))
            return false;
    }
    return name[part_length] == '\0';
}

bool append(char* out, size_t* used, size_t size, const char* text, size_t length)
{
    if (*used + length >= size)
        return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    out[*used] = '\0';
    return true;
}

// Writes into best the first entry of dir, in byte order, whose name
// matches part ignoring case. Returns false when none does.
bool find_match(const char* dir, const char* part, size_t part_length, char* best, size_t best_size)
{
    DIR* d = opendir(dir);
    if (d == nullptr)
        return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (!same_ignoring_case(e->d_name, part, part_length))
            continue;
        if (part_length >= best_size)
            continue;
        if (!found || std::strcmp(e->d_name, best) < 0) {
            std::memcpy(best, e->d_name, part_length + 1);
            found = true;
        }
    }
    closedir(d);
    return found;
}

// Rebuilds path in out one component at a time; a component that does
// not exist under its own name takes its first case-insensitive match.
bool resolve_ignoring_case(const char* path, char* out, size_t size)
{
    size_t used = 0;
    out[0] = '\0';
    const char* p = path;
    while (*p == '/') {
        if (!append(out, &used, size, p, 1))
            return false;
        p++;
    }
    while (*p != '\0') {
        const char* end = std::strchr(p, '/');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        size_t mark = used;
        if (!append(out, &used, size, p, length))
            return false;
        struct stat st;
        if (lstat(out, &st) != 0) {
            char match[NAME_MAX + 1];
            out[mark] = '\0';
            bool found = find_match(mark ? out : ".", p, length, match, sizeof match);
            used = mark;
            if (!append(out, &used, size, found ? match : p, length))
                return false;
        }
        p += length;
        while (*p == '/') {
            if (!append(out, &used, size, p, 1))
                return false;
            p++;
        }
    }
    return true;
}

bool window_holds(const BinaryFile* file, int64_t pos)
{
    return pos >= file->window_start && pos < file->window_start + file->window_length;
}

// Fills span bytes of the window (at most binary_window_size) from
// start on, as far as the file goes.
void load_window(BinaryFile* file, int64_t start, int span = binary_window_size)
{
    file->window_start = start;
    file->window_length = 0;
    while (file->window_length < span) {
        ssize_t got = pread(file->fd, file->window + file->window_length,
                            static_cast<size_t>(span - file->window_length),
                            file->data_start + start + file->window_length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            int64_t end = start + file->window_length;
            // Nothing at all from start on: the file has shrunk below it,
            // and its length now says where its bytes end.
            struct stat st;
            if (got == 0 && file->window_length == 0 && fstat(file->fd, &st) == 0 &&
                st.st_size - file->data_start < end)
                end = st.st_size - file->data_start;
            if (end < file->end_seen)
                file->end_seen = end;
            break;
        }
        file->window_length += static_cast<int>(got);
    }
}

// Loads span bytes that hold pos and after bytes after it, for a reader
// that is stepping backwards and will then read a line forwards.
void load_window_around(BinaryFile* file, int64_t pos, int span, int after)
{
    int64_t start = pos - (span - after);
    load_window(file, start < 0 ? 0 : start, span);
}

// The first look at a part of the file, where a pick starts: a page's
// worth, the 1 KiB after the position that a line read from before it
// can reach and the 3 KiB before it where the entry's start is looked
// for, so that an entry of the usual length is found and read with one
// read of 4 KiB into one page of the window.
constexpr int first_look_size = 4096;
constexpr int first_look_after = 1024;

// A search back that goes on past the first look takes whole windows.
constexpr int window_lookahead = 2048;

} // namespace

int open_ignoring_case(const char* path, int flags)
{
    int fd = open(path, flags | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    char resolved[PATH_MAX];
    if (!resolve_ignoring_case(path, resolved, sizeof resolved) || std::strcmp(resolved, path) == 0) {
        errno = ENOENT;
        return -1;
    }
    return open(resolved, flags | O_CLOEXEC);
}

FileOpenResult file_keep_opened(int fd, bool regular_only, int* fd_out, int64_t* length)
{
    if (fd < 0 && errno == ENXIO)
        return file_open_not_regular;
    if (fd < 0)
        return file_open_failed;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return file_open_failed;
    }
    if (regular_only && !S_ISREG(st.st_mode)) {
        close(fd);
        return file_open_not_regular;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *fd_out = fd;
    *length = st.st_size;
    return file_open_ok;
}

FileOpenResult regular_file_open(const char* path, bool ignoring_case, int* fd, int64_t* length)
{
    int flags = O_RDONLY | O_NONBLOCK;
    int opened = ignoring_case ? open_ignoring_case(path, flags) : open(path, flags | O_CLOEXEC);
    return file_keep_opened(opened, true, fd, length);
}

bool binary_file_open(BinaryFile* file, const char* path)
{
    file->fd = -1;
    file->data_start = 0;
    file->length = 0;
    file->window_start = 0;
    file->window_length = 0;
    file->end_seen = INT64_MAX;
    return regular_file_open(path, true, &file->fd, &file->length) == file_open_ok;
}

void binary_file_close(BinaryFile* file)
{
    if (file->fd >= 0)
        close(file->fd);
    file->fd = -1;
}

bool binary_file_take_utf8_mark(BinaryFile* file)
{
    char first[utf8_mark_length];
    ssize_t got;
    do
        got = pread(file->fd, first, sizeof first, file->data_start);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof first) || !utf8_has_mark(first, sizeof first))
        return false;
    constexpr int64_t mark = static_cast<int64_t>(utf8_mark_length);
    file->data_start += mark;
    file->length -= mark;
    // What the window holds was placed by the old count.
    file->window_start = 0;
    file->window_length = 0;
    if (file->end_seen != INT64_MAX)
        file->end_seen = file->end_seen > mark ? file->end_seen - mark : 0;
    return true;
}

int binary_file_byte_at(BinaryFile* file, int64_t pos)
{
    if (pos < 0 || pos >= file->end_seen)
        return -1;
    if (!window_holds(file, pos))
        load_window_around(file, pos, first_look_size, first_look_after);
    if (!window_holds(file, pos))
        return -1;
    return file->window[pos - file->window_start];
}

int64_t binary_file_find_last(BinaryFile* file, unsigned char byte, int64_t low, int64_t high)
{
    if (low < 0)
        low = 0;
    while (high >= low) {
        if (high >= file->end_seen) {
            high = file->end_seen - 1;
            continue;
        }
        if (!window_holds(file, high)) {
            // A load that misses high has found the end before it, so
            // the test above moves high back to the last byte.
            load_window_around(file, high, binary_window_size, window_lookahead);
            if (!window_holds(file, high))
                continue;
        }
        int64_t from = file->window_start > low ? file->window_start : low;
        const unsigned char* base = file->window + (from - file->window_start);
        const void* hit = memrchr(base, byte, static_cast<size_t>(high - from + 1));
        if (hit != nullptr)
            return from + (static_cast<const unsigned char*>(hit) - base);
        high = from - 1;
    }
    return -1;
}

int64_t binary_file_find_first(BinaryFile* file, unsigned char byte, int64_t low)
{
    if (low < 0)
        low = 0;
    while (low < file->end_seen) {
        if (!window_holds(file, low)) {
            load_window(file, low);
            if (!window_holds(file, low))
                break;
        }
        const unsigned char* base = file->window + (low - file->window_start);
        size_t available = static_cast<size_t>(file->window_start + file->window_length - low);
        const void* hit = std::memchr(base, byte, available);
        if (hit != nullptr)
            return low + (static_cast<const unsigned char*>(hit) - base);
        low += static_cast<int64_t>(available);
    }
    return -1;
}

int binary_file_read_line(BinaryFile* file, int64_t pos, unsigned char* out, int size)
{
    if (pos < 0 || size < 1)
        return 0;
    int limit = size - 1;
    int count = 0;
    while (count < limit) {
        int64_t at = pos + count;
        if (!window_holds(file, at)) {
            if (at >= file->end_seen)
                break;
            load_window(file, at);
            if (!window_holds(file, at))
                break;
        }
        int64_t available = file->window_start + file->window_length - at;
        int take = available < limit - count ? static_cast<int>(available) : limit - count;
        const unsigned char* source = file->window + (at - file->window_start);
        const void* lf = std::memchr(source, '\n', static_cast<size_t>(take));
        if (lf != nullptr)
            take = static_cast<int>(static_cast<const unsigned char*>(lf) - source) + 1;
        std::memcpy(out + count, source, static_cast<size_t>(take));
        count += take;
        if (lf != nullptr)
            break;
    }
    if (count > 0)
        out[count] = '\0';
    return count;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool regular_file_readable(const char* path, bool ignoring_case)
{
    int fd;
    int64_t length;
    if (regular_file_open(path, ignoring_case, &fd, &length) != file_open_ok)
        return false;
    close(fd);
    return true;
}
