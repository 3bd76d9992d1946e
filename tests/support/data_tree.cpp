/*
 * Builds a tree under a temporary root and the environment that points into it; copy_program
 * writes through write_in_tree, which makes the folders first.
 */
#include "support/data_tree.h"

#include <sys/stat.h>

void make_folders(const std::string& path)
{
    // For /a/b/c this makes /a and then /a/b, not c; mkdir's failure on a folder already there is
    // ignored.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

std::string write_in_tree(const TempDir& root, const std::string& name, const std::string& bytes)
{
    make_folders(root.at(name));
    return root.write(name, bytes);
}

std::string copy_program(const TempDir& root, const std::string& name, const char* binary)
{
    std::string path = write_in_tree(root, name, read_file(binary));
    chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> tree_environment(const TempDir& root, const std::vector<std::string>& given)
{
    std::vector<std::string> env = {
        "HOME=" + root.at("home"),
        "XDG_DATA_HOME=" + root.at("data"),
        "XDG_DATA_DIRS=" + root.at("elsewhere") + ":" + root.at("system"),
    };
    for (std::string entry : given) {
        for (size_t at = entry.find('@'); at != std::string::npos; at = entry.find('@'))
            entry.replace(at, 1, root.path);
        for (std::string& usual : env) {
            // Compares the names before the =; an entry for another variable is dropped, and a
            // later one for the same name wins.
            if (usual.compare(0, usual.find('='), entry, 0, entry.find('=')) == 0)
                usual = entry;
        }
    }
    return env;
}
