// Where the viewer finds its data file when none is named: the first of
// four places that holds one, from the program's own folder to the
// folders the system keeps data in.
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
// zeroed.
struct DataPathSearch {
    int stage;               // 0: beside the program; 1: the user's own; 2: the prefix; 3: XDG_DATA_DIRS; 4: done
    const char* next_folder; // in stage 3, the rest of XDG_DATA_DIRS
};

// Writes into out the next place that may hold the data file, in this
// order:
//  1. the file beside the program (viewer_default_data_path of
//     own_path), whose name may be matched ignoring case;
//  2. pithies/pithies.dat in XDG_DATA_HOME, or in HOME's .local/share
//     where XDG_DATA_HOME is unset, empty or relative (an empty or
//     relative HOME gives no folder);
//  3. ../share/pithies/pithies.dat from the program's folder (none when
//     own_path names no folder);
//  4. pithies/pithies.dat in each absolute folder of XDG_DATA_DIRS, in
//     order (/usr/local/share, then /usr/share, where it is unset or
//     empty).
// The names in 2 to 4 are exact: *ignoring_case tells which rule the
// place takes. A place whose path does not fit in size is passed over.
// Returns false, with out empty, when no place is left.
bool viewer_next_data_path(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size, bool* ignoring_case);

// The first of those places that holds a regular file that can be
// opened for reading, in the process's own environment and file
// system. Where none does, out holds the path beside the program, the
// one a message names.
void viewer_find_data_path(const char* own_path, char* out, size_t size);
