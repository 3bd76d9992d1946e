// Files as the programs see them: names that ignore letter case, and a
// data file read in binary mode through a read-ahead window.
#pragma once

#include <cstdint>
#include <sys/stat.h>

// Bytes the binary reader holds of the file at a time.
constexpr int binary_window_size = 64 * 1024;

// The window starts on a cache line: a read into memory that starts
// just past a page boundary copies several times more slowly.
constexpr int binary_window_alignment = 64;

// A regular file open for binary reading. Every byte arrives as stored.
// Positions are 64-bit, so files of any size work. They count from
// data_start: the file reads as the bytes from there on.
struct BinaryFile {
    int fd;                 // -1 when not open
    int64_t data_start;     // file position of position 0: 0, or past a UTF-8 mark
    int64_t length;         // the length from data_start when the file was opened
    int64_t window_start;   // file position of window[0]
    int window_length;      // bytes of the window that hold file data
    int64_t end_seen;       // lowest position known to hold no byte: where a read
                            // found none, or the length of a file that shrank
    alignas(binary_window_alignment) unsigned char window[binary_window_size];
};

// Opens path for reading: first as given; where a component of it does
// not exist under that name, under the first entry of its directory
// (in byte order) that matches it ignoring the case of a-z. Returns a
// file descriptor, or -1. Never blocks on a FIFO.
int open_ignoring_case(const char* path, int flags);

// What an open of a file found.
enum FileOpenResult {
    file_open_ok,
    file_open_failed,       // nothing there, no permission, ...; errno tells
    file_open_not_regular,  // a directory, a FIFO, a device
};

// Takes the result of an open made with O_NONBLOCK, so that the open of
// a FIFO never waited for its other end: a descriptor, or -1 with errno
// (ENXIO, a FIFO for writing with no reader, is not a regular file).
// With regular_only, keeps it only when it is a regular file. Kept, it
// reads and writes blocking from then on, in *fd, and *length is the
// file's length; otherwise it is closed.
FileOpenResult file_keep_opened(int fd, bool regular_only, int* fd_out, int64_t* length);

// Opens a regular file for reading, as file_keep_opened keeps it: under
// the name as given, or with ignoring_case as open_ignoring_case finds
// it. Never blocks on a FIFO.
FileOpenResult regular_file_open(const char* path, bool ignoring_case, int* fd, int64_t* length);

// Opens a regular file for binary reading and takes its length. Returns
// false, with the file closed, when the path names nothing readable or
// something other than a regular file (a directory, a FIFO, a device).
bool binary_file_open(BinaryFile* file, const char* path);
void binary_file_close(BinaryFile* file);

// Whether the file starts with the UTF-8 mark (EF BB BF). When it does,
// the mark is left out from then on: every position counts from the
// byte after it and the length leaves it out, so that the file reads as
// the bytes after the mark, and nothing ever reads the mark again.
bool binary_file_take_utf8_mark(BinaryFile* file);

// The byte at pos, or -1 when there is none (the end of the file, or a
// read error there).
int binary_file_byte_at(BinaryFile* file, int64_t pos);

// The highest position from low to high (inclusive) that holds byte, or
// -1 when none does. Positions past the end of the file hold nothing.
int64_t binary_file_find_last(BinaryFile* file, unsigned char byte, int64_t low, int64_t high);

// The lowest position from low on that holds byte, or -1 when none
// does before the end of the file.
int64_t binary_file_find_first(BinaryFile* file, unsigned char byte, int64_t low);

// Copies the bytes from pos up to and including the first LF, at most
// size - 1 of them, into out and ends them with a NUL. Returns how many
// bytes were copied; at the end of the file that is 0 and out is left
// as it was.
int binary_file_read_line(BinaryFile* file, int64_t pos, unsigned char* out, int size);

// Whether a and b describe one file, under whatever names it has: the
// same device and inode number.
bool same_file(const struct stat& a, const struct stat& b);

// Whether path names a regular file that can be opened for reading:
// under that name exactly, or with ignoring_case as open_ignoring_case
// finds it. Never blocks on a FIFO.
bool regular_file_readable(const char* path, bool ignoring_case);
