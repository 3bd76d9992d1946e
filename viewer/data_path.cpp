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

// Whether test finds name in the folder, whose path place_in leaves in
// out.
bool found_in(const char* folder, size_t length, const char* name, DataFileTest test, char* out, size_t size)
{
    return place_in(folder, length, name, out, size) && test(out, false);
}

} // namespace

bool viewer_search_data_path(const char* own_path, const DataPathEnvironment* environment, DataFileTest test,
                             char* out, size_t size)
{
    if (size == 0)
        return false;
    viewer_default_data_path(own_path, out, size);
    if (out[0] != '\0' && test(out, true))
        return true;

    const char* data_home = environment->data_home;
    const char* home = environment->home;
    if (is_absolute(data_home)) {
        if (found_in(data_home, std::strlen(data_home), name_in_data_folder, test, out, size))
            return true;
    } else if (is_absolute(home)) {
        if (found_in(home, std::strlen(home), ".local/share/pithies/pithies.dat", test, out, size))
            return true;
    }

    const char* last_slash = std::strrchr(own_path, '/');
    if (last_slash != nullptr && found_in(own_path, static_cast<size_t>(last_slash - own_path),
                                          "../share/pithies/pithies.dat", test, out, size))
        return true;

    const char* data_dirs = environment->data_dirs;
    if (data_dirs == nullptr || data_dirs[0] == '\0')
        data_dirs = "/usr/local/share:/usr/share";
    for (const char* folder = data_dirs;;) {
        const char* colon = std::strchr(folder, ':');
        size_t length = colon != nullptr ? static_cast<size_t>(colon - folder) : std::strlen(folder);
        if (folder[0] == '/' && found_in(folder, length, name_in_data_folder, test, out, size))
            return true;
        if (colon == nullptr)
            break;
        folder = colon + 1;
    }

    viewer_default_data_path(own_path, out, size);
    return false;
}

void viewer_find_data_path(const char* own_path, char* out, size_t size)
{
    DataPathEnvironment environment = {
        process_environment("HOME"),
        process_environment("XDG_DATA_HOME"),
        process_environment("XDG_DATA_DIRS"),
    };
    viewer_search_data_path(own_path, &environment, regular_file_readable, out, size);
}
