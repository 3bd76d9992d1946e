/*
 * Finds the data file by trying one candidate place after another. The search's stage remembers
 * between calls whether the place beside the program was already offered; after that the shared
 * places take over.
 */
#include "viewer/data_path.h"

#include "platform/files.h"
#include "viewer/arguments.h"

bool viewer_next_data_path(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size, bool* ignoring_case)
{
    *ignoring_case = false;
    if (size == 0)
        return false;
    if (search->stage == 0) {
        // Moved on before the path is tried, so a path that came out empty is not tried again.
        search->stage = 1;
        viewer_default_data_path(own_path, out, size);
        if (out[0] != '\0') {
            *ignoring_case = true;
            return true;
        }
    }
    return data_path_next_shared(search, own_path, environment, out, size);
}

bool viewer_find_data_path(const char* own_path, char* out, size_t size)
{
    DataPathEnvironment environment = data_path_environment();
    DataPathSearch search = {0, nullptr};
    bool ignoring_case = false;
    while (viewer_next_data_path(&search, own_path, &environment, out, size, &ignoring_case)) {
        if (regular_file_readable(out, ignoring_case))
            return true;
    }
    // The search ended with out empty, so it is filled again for the caller's message.
    if (!data_path_own_place(&environment, out, size))
        viewer_default_data_path(own_path, out, size);
    return false;
}
