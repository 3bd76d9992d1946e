// Where the viewer finds its data file when none is named: the first of
// four places that holds one, from the program's own folder to the
// folders the system keeps data in.
#pragma once

#include <cstddef>

#include "platform/data_places.h"

// Writes into out the next place that may hold the data file, in this
// order:
//  1. the file beside the program (viewer_default_data_path of
//     own_path), whose name may be matched ignoring case;
//  2. to 4. the shared places of data_path_next_shared: the user's own,
//     under the program's prefix, in XDG_DATA_DIRS.
// The names in 2 to 4 are exact: *ignoring_case tells which rule the
// place takes. A place whose path does not fit in size is passed over.
// Returns false, with out empty, when no place is left.
bool viewer_next_data_path(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size, bool* ignoring_case);

// Writes into out the first of those places that holds a regular file
// that can be opened for reading, in the process's own environment and
// file system, and returns true. Where none does, returns false with
// out holding the place a message names: the user's own where HOME or
// XDG_DATA_HOME gives one, else the path beside the program.
bool viewer_find_data_path(const char* own_path, char* out, size_t size);
