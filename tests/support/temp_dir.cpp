/*
 * Gives a test a uniquely named folder that is deleted with its object, and reads or lists files
 * for checks.
 */
#include "support/temp_dir.h"

#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <unistd.h>

namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

} // namespace

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/pithies-test-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be writable.
    char* made = mkdtemp(pattern.data());
    path = made ? made : "";
}

TempDir::~TempDir()
{
    // Contents go before their folder, since remove takes only empty folders; symbolic links are
    // removed, not followed.
    if (!path.empty())
        nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::string full = at(name);
    // The temporary stream closes as this statement ends, so the bytes are flushed before the path
    // is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> found;
    DIR* d = opendir(folder.c_str());
    // A folder that cannot be opened gives an empty set.
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            found.insert(name);
    }
    if (d)
        closedir(d);
    return found;
}
