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

// Whether path names a regular file that can be opened for reading;
// with ignoring_case, also under a name that matches it ignoring the
// case of a-z.
using DataFileTest = bool (*)(const char* path, bool ignoring_case);

// Writes into out the first of these places that test finds:
//  1. the file beside the program (viewer_default_data_path of
//     own_path), its name ignoring case;
//  2. pithies/pithies.dat in XDG_DATA_HOME, or in HOME's .local/share
//     where XDG_DATA_HOME is unset, empty or relative (an empty or
//     relative HOME gives no folder);
//  3. ../share/pithies/pithies.dat from the program's folder (none when
//     own_path names no folder);
//  4. pithies/pithies.dat in each absolute folder of XDG_DATA_DIRS, in
//     order (/usr/local/share, then /usr/share, where it is unset or
//     empty).
// The names in 2 to 4 are exact. A place whose path does not fit in
// size is passed over. Returns whether a place was found; where none
// is, out holds the path beside the program, the one a message names.
bool viewer_search_data_path(const char* own_path, const DataPathEnvironment* environment, DataFileTest test,
                             char* out, size_t size);

// The search above in the process's own environment and file system.
void viewer_find_data_path(const char* own_path, char* out, size_t size);
