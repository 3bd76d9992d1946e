// The files the import writes. One named on the command line is written
// to a temporary file in its own folder and takes the place of the file
// of that name only once it is complete, so that a run that fails
// part-way (a full disk, a read error, Ctrl-C) leaves that file as it
// was, never half-written or emptied. Standard output, standard error,
// devices and FIFOs are written as they are (target.h).
#pragma once

#include <climits>
#include <string>
#include <sys/types.h>

#include "import/target.h"
#include "platform/text_file.h"

struct OutputFile {
    TextWriter writer;
    std::string shown;                 // its name as messages show it, or "standard output"
    OutputKind kind;
    bool terminal;                     // it goes to a terminal: what it is sent shows as glyphs (output_write)
    bool utf8;                         // what it is sent is a UTF-8 data file's text; false when opened
    std::string final_path;            // output_replaced: the file the temporary one replaces
    // The temporary file's name while it has one, for the signal
    // handler and output_discard to remove; empty otherwise. A file
    // opened with O_TMPFILE has none until it is put in place.
    char temp_path[PATH_MAX + 32];
    int temp_fd;                       // the temporary file, kept open to sync and link it; -1 without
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

// Opens the output target names; shown is its name in messages. A
// replaced file keeps its mode, and its owner where the system allows;
// a new one gets the mode the umask leaves of 0666. A file that cannot
// be written is refused. The temporary file has no name where the file
// system allows (O_TMPFILE), so that nothing is left of it whatever
// ends the program; elsewhere it is a hidden file beside the target.
OutputOpened output_open(OutputFile* output, const char* shown, const OutputTarget& target);

// Writes length bytes to the output as they are stored; on a terminal,
// as the viewer shows entry text there: each byte that is not LF, CR,
// TAB, BS or BEL as its code page 437 glyph, or with utf8 each character
// as itself, so that no control sequence in the text reaches the
// terminal.
void output_write(OutputFile* output, const char* bytes, size_t length);

// Writes out what is buffered and, for a replaced file, syncs the
// temporary file and gives it its owner and mode. False, with errno
// set, when that fails; the temporary file is then still there for
// output_discard.
bool output_finish(OutputFile* output);

// Puts a finished temporary file in the place of the file it replaces
// (nothing to do for the other kinds). Signals wait until it is done, so
// that only SIGKILL can come between the two steps that a file with no
// name takes (a link to a temporary name, then the rename). False, with
// errno set, when that fails.
bool output_put_in_place(OutputFile* output);

// Removes the temporary file, if there is one, and leaves the file of
// that name as it was; another kind is written out and closed.
void output_discard(OutputFile* output);

// From now on, every signal of the ending_signals list but the crash
// kind removes the temporary files of the outputs opened so far (at
// most two) before it ends the program as it would have. A signal
// ignored when the program started stays ignored (nohup). A crash is a
// fault of the program's own, left to the system or the sanitizer. The
// outputs must live as long as the process.
void output_discard_on_signals();
