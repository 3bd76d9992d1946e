/*
 * Builds candidate paths for the data file one at a time and, for a tool, tries each until one
 * opens as a regular file. data_path_for_tool gathers the environment, then calls
 * data_path_next_shared repeatedly with one zeroed DataPathSearch, which carries the position
 * between calls. The search only builds names; whether a file is there is for its caller to test.
 * It keeps a pointer into the XDG_DATA_DIRS text, so that text must stay unchanged until the
 * search ends.
 */
#include "platform/data_places.h"

#include <climits>
#include <cstring>

#include "platform/files.h"
#include "platform/process.h"

namespace {

// The file's name within a data folder.
const char* const name_in_data_folder = "pithies/pithies.dat";

bool is_absolute(const char* folder)
{
    return folder != nullptr && folder[0] == '/';
}

// Writes the first length bytes of folder, a / unless they end in one,
// and name into out. Returns false, with out empty, when that does not
// fit.
bool place_in(const char* folder, size_t length, const char* name, char* out, size_t size)
{
    size_t slash = length == 0 || folder[length - 1] != '/' ? 1 : 0;
    size_t name_length = std::strlen(name);
    // Equality fails too, since the NUL needs a byte: /usr/share (10), a slash and
    // pithies/pithies.dat (19) make 30 and need a size of 31.
    if (length + slash + name_length >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, folder, length);
    if (slash != 0)
        out[length] = '/';
    std::memcpy(out + length + slash, name, name_length + 1);
    return true;
}

} // namespace

DataPathEnvironment data_path_environment()
{
    return DataPathEnvironment{
        process_environment("HOME"),
        process_environment("XDG_DATA_HOME"),
        process_environment("XDG_DATA_DIRS"),
    };
}

bool data_path_own_place(const DataPathEnvironment* environment, char* out, size_t size)
{
    if (size == 0)
        return false;
    out[0] = '\0';
    const char* data_home = environment->data_home;
    const char* home = environment->home;
    // An absolute XDG_DATA_HOME settles the matter: if its path does not fit, HOME is not tried.
    if (is_absolute(data_home))
        return place_in(data_home, std::strlen(data_home), name_in_data_folder, out, size);
    if (is_absolute(home))
        return place_in(home, std::strlen(home), ".local/share/pithies/pithies.dat", out, size);
    return false;
}

bool data_path_next_shared(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size)
{
    if (size == 0)
        return false;
    out[0] = '\0';
    if (search->stage == 0)
        search->stage = 1;
    for (;;) {
        // The stage moves on before its place is tried, so both a break and the next call after a
        // return continue with the following one.
        switch (search->stage++) {
        case 1:
            if (data_path_own_place(environment, out, size))
                return true;
            break;
        case 2: {
            const char* data_dirs = environment->data_dirs;
            // Set before the prefix is tried, because a return from this stage must leave stage 3
            // its list.
            search->next_folder = data_dirs != nullptr && data_dirs[0] != '\0' ? data_dirs : "/usr/local/share:/usr/share";
            const char* last_slash = std::strrchr(own_path, '/');
            if (last_slash != nullptr && place_in(own_path, static_cast<size_t>(last_slash - own_path),
                                                  "../share/pithies/pithies.dat", out, size))
                return true;
            break;
        }
        case 3: {
            // Stays at this stage while folders are left.
            const char* folder = search->next_folder;
            if (folder == nullptr)
                break;
            const char* colon = std::strchr(folder, ':');
            size_t length = colon != nullptr ? static_cast<size_t>(colon - folder) : std::strlen(folder);
            search->next_folder = colon != nullptr ? colon + 1 : nullptr;
            search->stage = 3;
            // An empty entry, as in /a::/b, starts at its colon or the closing NUL, so this test
            // drops it along with relative ones.
            if (folder[0] == '/' && place_in(folder, length, name_in_data_folder, out, size))
                return true;
            break;
        }
        default:
            // Undoes the increment, so that further calls keep ending here.
            search->stage = 4;
            out[0] = '\0';
            return false;
        }
    }
}

char* data_path_for_tool(const char* argv0, char* default_name, char* out, size_t size)
{
    if (regular_file_readable(default_name, true))
        return default_name;
    char own_path[PATH_MAX];
    process_own_path(argv0, own_path, sizeof own_path);
    DataPathEnvironment environment = data_path_environment();
    DataPathSearch search = {0, nullptr};
    // Each call overwrites out, so the first readable place is still in it on return.
    while (data_path_next_shared(&search, own_path, &environment, out, size)) {
        if (regular_file_readable(out, false))
            return out;
    }
    return default_name;
}
