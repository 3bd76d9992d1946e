// A directory of its own for each test, removed with everything in it.
#pragma once

#include <set>
#include <string>

struct TempDir {
    std::string path;

    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes bytes to name inside the directory; returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string at(const std::string& name) const { return path + "/" + name; }
};

// The whole content of a file, or an empty string.
std::string read_file(const std::string& path);

// The names in a folder, without . and ..
std::set<std::string> names_in(const std::string& folder);
