// A tree of folders of its own for the tests of where a program finds
// its data file: the program copied into a prefix, data files put in
// places, and HOME and the XDG data folders pointing into the tree.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

// Makes every folder above path that is not there yet.
void make_folders(const std::string& path);

// Writes bytes to name under the root, making the folders above it.
std::string write_in_tree(const TempDir& root, const std::string& name, const std::string& bytes);

// Copies the program file binary to name under the root, executable.
// Returns its path.
std::string copy_program(const TempDir& root, const std::string& name, const char* binary);

// HOME as root/home, XDG_DATA_HOME as root/data and XDG_DATA_DIRS as
// root/elsewhere:root/system, each replaced by the entry of given that
// sets the same variable; an @ in given stands for the root.
std::vector<std::string> tree_environment(const TempDir& root, const std::vector<std::string>& given);
