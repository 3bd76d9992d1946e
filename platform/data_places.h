// The places that every program looks in for the data file when none
// is named, after any rule of its own: the user's own collection, the
// one under the program's prefix, and those in the system's data
// folders, as the XDG Base Directory rules place them.
#pragma once

#include <cstddef>

// The environment variables the search reads; nullptr where one is not
// set.
struct DataPathEnvironment {
    const char* home;        // HOME
    const char* data_home;   // XDG_DATA_HOME
    const char* data_dirs;   // XDG_DATA_DIRS
};

// Where a search stands: the next place to look. A search starts
// zeroed. Stage 0 is the viewer's own first place, beside the program,
// which data_path_next_shared passes over.
struct DataPathSearch {
    int stage;               // 0: beside the program; 1: the user's own; 2: the prefix; 3: XDG_DATA_DIRS; 4: done
    const char* next_folder; // in stage 3, the rest of XDG_DATA_DIRS
};

// The process's own HOME, XDG_DATA_HOME and XDG_DATA_DIRS.
DataPathEnvironment data_path_environment();

// Writes into out the user's own place: pithies/pithies.dat in
// XDG_DATA_HOME, or in HOME's .local/share where XDG_DATA_HOME is
// unset, empty or relative (an empty or relative HOME gives none).
// Returns false, with out empty, when there is none or it does not fit
// in size.
bool data_path_own_place(const DataPathEnvironment* environment, char* out, size_t size);

// Writes into out the next of the shared places, in this order:
//  1. the user's own place (data_path_own_place);
//  2. ../share/pithies/pithies.dat from the program's folder (none when
//     own_path names no folder);
//  3. pithies/pithies.dat in each absolute folder of XDG_DATA_DIRS, in
//     order (/usr/local/share, then /usr/share, where it is unset or
//     empty).
// Every name is exact. A place whose path does not fit in size is
// passed over. Returns false, with out empty, when no place is left.
bool data_path_next_shared(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size);

// The data file of a tool that was given none: default_name, a file in
// the current folder that is matched ignoring case, where that is a
// regular file it can read; otherwise the first shared place, in the
// process's own environment, that holds one, written into out; and
// where none does, default_name still, which then fails as it would.
// argv0 stands in for the program's own path where that cannot be read.
char* data_path_for_tool(const char* argv0, char* default_name, char* out, size_t size);
