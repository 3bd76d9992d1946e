// The places of the viewer's search for its default data file, over
// arbitrary program paths, HOME and XDG values and buffer sizes: every
// place, in order, with the case rule of each, must be that of a plain
// model of the rule, and the search must end; the buffer is of the
// exact size given, so a write past it is caught.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "viewer/arguments.h"
#include "viewer/data_path.h"

namespace {

struct Asked {
    std::string path;
    bool ignoring_case;
};

std::string in_folder(const std::string& folder, const char* name)
{
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
}

// Every place in order, as the search would ask about it given room
// enough.
std::vector<Asked> model_places(const std::string& own, const char* home, const char* data_home,
                                const char* data_dirs)
{
    std::vector<Asked> places;
    std::string beside(own.size() + 8, '\0');
    viewer_default_data_path(own.c_str(), &beside[0], beside.size());
    places.push_back(Asked{beside.c_str(), true});
    if (data_home != nullptr && data_home[0] == '/')
        places.push_back(Asked{in_folder(data_home, "pithies/pithies.dat"), false});
    else if (home != nullptr && home[0] == '/')
        places.push_back(Asked{in_folder(home, ".local/share/pithies/pithies.dat"), false});
    size_t slash = own.rfind('/');
    if (slash != std::string::npos)
        places.push_back(Asked{in_folder(own.substr(0, slash), "../share/pithies/pithies.dat"), false});
    std::string dirs = data_dirs != nullptr && data_dirs[0] != '\0' ? data_dirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= dirs.size();) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string folder = dirs.substr(start, colon - start);
        if (!folder.empty() && folder[0] == '/')
            places.push_back(Asked{in_folder(folder, "pithies/pithies.dat"), false});
        start = colon + 1;
    }
    return places;
}

// An environment value, or nullptr for an unset variable.
const char* value_or_unset(const std::string& value, bool set)
{
    return set ? value.c_str() : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    size_t out_size = take_u16(&in) % 600;
    unsigned unset = take_byte(&in);
    std::string own = take_string(&in).c_str();
    std::string home = take_string(&in);
    std::string data_home = take_string(&in);
    std::string data_dirs = take_rest(&in);
    DataPathEnvironment environment = {
        value_or_unset(home, (unset & 1) == 0),
        value_or_unset(data_home, (unset & 2) == 0),
        value_or_unset(data_dirs, (unset & 4) == 0),
    };

    // The places that fit, in order.
    std::vector<Asked> expected;
    for (const Asked& place : model_places(own, environment.home, environment.data_home, environment.data_dirs)) {
        if (!place.path.empty() && place.path.size() < out_size)
            expected.push_back(place);
    }

    char* out = static_cast<char*>(std::malloc(out_size == 0 ? 1 : out_size));
    DataPathSearch search = {0, nullptr};
    bool ignoring_case = false;
    size_t count = 0;
    while (viewer_next_data_path(&search, own.c_str(), &environment, out, out_size, &ignoring_case)) {
        FUZZ_CHECK(count < expected.size());
        FUZZ_CHECK(strnlen(out, out_size) < out_size);
        FUZZ_CHECK(expected[count].path == out);
        FUZZ_CHECK(expected[count].ignoring_case == ignoring_case);
        count++;
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(out_size == 0 || out[0] == '\0');
    FUZZ_CHECK(!viewer_next_data_path(&search, own.c_str(), &environment, out, out_size, &ignoring_case));
    std::free(out);
    return 0;
}
