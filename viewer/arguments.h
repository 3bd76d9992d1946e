// The viewer's command line.
#pragma once

#include <cstddef>
#include <cstdint>

struct ViewerOptions {
    bool all_mode;            // /A: every entry, in file order
    bool text_mode;           // /T: plain text on standard output
    int16_t colorset_index;   // /C#: # - 1, 0 to 6
    const char* data_path;
};

// What the command line asks of the viewer.
enum ViewerAsked {
    viewer_asked_show,      // show the data file's entries
    viewer_asked_help,      // the help screen
    viewer_asked_version,   // the --version line
};

// Scans argv[1] on, in order, until the last argument or the first
// empty one. The words --help and --version, exactly, ask for the help
// screen and the version. Any other argument that starts with / or -
// is an option, unless it starts with / and holds a further / (then it
// is a path): A, T and C# by the letter after the switch, in either
// case, with anything after them ignored. An argument that starts with
// ? asks for help; any other is the data path, the last one winning.
// Stops at the first argument that asks for the help screen (?, --help
// and unknown or incomplete options alike) or the version; options is
// then partly filled.
ViewerAsked viewer_scan_arguments(int argc, char* const* argv, ViewerOptions* options);

// The data file that sits beside the program: its own path with the
// three characters after the last . of its file name replaced by DAT
// when exactly three follow it, and with .dat added otherwise.
void viewer_default_data_path(const char* own_path, char* out, size_t size);
