// The files the import writes. One named on the command line is written
// under a temporary name in its own folder and takes the place of the
// file of that name only once it is complete, so that a run that fails
// part-way (a full disk, a read error, Ctrl-C) leaves that file as it
// was, never half-written or emptied.
#pragma once

#include <climits>
#include <string>
#include <sys/types.h>

#include "platform/text_file.h"

struct OutputFile {
    TextWriter writer;
    const char* shown;                 // its name in messages: the path, or "standard output"
    std::string final_path;            // the file the temporary one replaces
    char temp_path[PATH_MAX + 32];     // the temporary file; empty when there is none
    int temp_fd;                       // the temporary file, kept open to sync it; -1 without
    mode_t mode;                       // the mode the file gets
    bool keeps_owner;                  // it replaces a file, whose owner and group it takes
    uid_t owner;
    gid_t group;
};

enum OutputOpened {
    output_opened,
    output_failed,            // errno tells why
    output_no_temporary,      // no temporary file in the folder; errno tells why
};

// Opens standard output (path null), or the file at path: a regular
// file, or a name where nothing is yet, through a temporary file beside
// it (a symbolic link is followed, so that it keeps pointing at the
// file); a device or a FIFO as it is. The file keeps its mode, and its
// owner where the system allows; a new one gets the mode the umask
// leaves of 0666. A folder is refused (EISDIR), and so is a file that
// cannot be written. The output keeps path for its messages.
OutputOpened output_open(OutputFile* output, const char* path);

// Where path puts its file: the real path of the file it names, or for
// a name where nothing is yet, the real path of its folder and its last
// component. Two names with one destination are one file.
std::string output_destination(const char* path);

// Writes out what is buffered and puts the file in place. False, with
// errno set, when that fails; the temporary file is then still there
// for output_discard.
bool output_commit(OutputFile* output);

// Removes the temporary file, if there is one, and leaves the file of
// that name as it was.
void output_discard(OutputFile* output);

// From now on, the signals that ask a program to end (Ctrl-C, SIGTERM,
// SIGHUP and SIGQUIT: ending_signal_request) remove the temporary files
// of the outputs opened so far (at most two) before they end the program
// as they would have. The outputs must live as long as the process.
void output_discard_on_signals();
