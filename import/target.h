// Where an output of the import goes, worked out from its name before
// anything is opened: so that two outputs that are one file, or an
// output that is also an input, are found before anything is written.
#pragma once

#include <string>
#include <sys/types.h>

// How an output is written.
enum OutputKind {
    // Standard output or standard error, through its own descriptor, so
    // that what the shell opened it for (appending, say) holds.
    output_to_stream,
    // A device or a FIFO, opened by its name and written as it is.
    output_in_place,
    // A regular file, or a name where nothing is yet: written to a
    // temporary file that takes its place once complete.
    output_replaced,
};

// Where a name puts an output, worked out before anything is opened.
struct OutputTarget {
    OutputKind kind;
    int stream;          // output_to_stream: STDOUT_FILENO or STDERR_FILENO
    bool exists;         // something is there now; its identity follows
    dev_t device;
    ino_t inode;
    mode_t type;         // its S_IFMT bits
    // output_in_place: the name to open. output_replaced: the file the
    // temporary one takes the place of: an existing file's real path,
    // or where a name, or the symbolic link it is, puts a new file.
    std::string path;
    // output_replaced where nothing is yet: that place in its folder's
    // real path, so that two names for it compare equal.
    std::string new_place;
};

// Works out where path (null: standard output) puts an output. A name
// of the file open on standard output or standard error (/dev/stdout,
// /proc/self/fd/2, or its own name) is that stream. False, with errno
// set, when it cannot be written there: a folder (EISDIR), a loop of
// symbolic links (ELOOP), a folder that cannot be searched.
bool output_resolve(const char* path, OutputTarget* target);

// Whether two outputs would write one file. Outputs on one character
// device (two on /dev/null, say) are not one file: neither loses what
// the other writes.
bool output_same_file(const OutputTarget& a, const OutputTarget& b);

// Whether the file of identity device and inode is the one target
// writes.
bool output_writes(const OutputTarget& target, dev_t device, ino_t inode);

// The folder a path lies in: everything before its last /.
std::string output_folder_of(const std::string& path);
