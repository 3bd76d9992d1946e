#include "viewer/data_path.h"

#include <cstring>

#include "platform/files.h"
#include "platform/process.h"
#include "viewer/arguments.h"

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

bool viewer_next_data_path(DataPathSearch* search, const char* own_path, const DataPathEnvironment* environment,
                           char* out, size_t size, bool* ignoring_case)
{
    *ignoring_case = false;
    if (size == 0)
        return false;
    out[0] = '\0';
    for (;;) {
        switch (search->stage++) {
        case 0:
            viewer_default_data_path(own_path, out, size);
            if (out[0] != '\0') {
                *ignoring_case = true;
                return true;
            }
            break;
        case 1: {
            const char* data_home = environment->data_home;
            const char* home = environment->home;
            if (is_absolute(data_home)) {
                if (place_in(data_home, std::strlen(data_home), name_in_data_folder, out, size))
                    return true;
            } else if (is_absolute(home)) {
                if (place_in(home, std::strlen(home), ".local/share/pithies/pithies.dat", out, size))
                    return true;
            }
            break;
        }
        case 2: {
            const char* data_dirs = environment->data_dirs;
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
            if (folder[0] == '/' && place_in(folder, length, name_in_data_folder, out, size))
                return true;
            break;
        }
        default:
            search->stage = 4;
            out[0] = '\0';
            return false;
        }
    }
}

void viewer_find_data_path(const char* own_path, char* out, size_t size)
{
    DataPathEnvironment environment = {
        process_environment("HOME"),
        process_environment("XDG_DATA_HOME"),
        process_environment("XDG_DATA_DIRS"),
    };
    DataPathSearch search = {0, nullptr};
    bool ignoring_case = false;
    while (viewer_next_data_path(&search, own_path, &environment, out, size, &ignoring_case)) {
        if (regular_file_readable(out, ignoring_case))
            return;
    }
    viewer_default_data_path(own_path, out, size);
}
