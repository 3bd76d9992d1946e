// Where psieve and paudit, given no data file, find one: a copy of each
// in a prefix of its own, run in a folder of its own, with HOME and the
// XDG folders of their own beside it.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/data_tree.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/text_pieces.h"

namespace {

enum Place { nowhere, here, here_in_capitals, data_home, home_folder, prefix, data_dirs, beside };

// Under the root: the tools in prefix/bin, run in work, XDG_DATA_HOME in
// data, HOME in home, XDG_DATA_DIRS of two folders with the data file
// in the second.
const char* const place_paths[] = {
    "",
    "work/pithies.dat",
    "work/PITHIES.DAT",
    "data/pithies/pithies.dat",
    "home/.local/share/pithies/pithies.dat",
    "prefix/share/pithies/pithies.dat",
    "system/pithies/pithies.dat",
    "prefix/bin/pithies.dat",
};

// Each place as the search names it: the prefix's from the tool's folder.
const char* const found_paths[] = {
    "", "", "", "data/pithies/pithies.dat", "home/.local/share/pithies/pithies.dat",
    "prefix/bin/../share/pithies/pithies.dat", "system/pithies/pithies.dat", "",
};

std::string entry_of(Place place)
{
    return "Found in place " + std::to_string(place) + "\r\n";
}

struct Tool {
    const char* binary;
    // What a run that reads the file shown as given writes.
    std::string (*read)(const std::string& shown);
    // How a run that finds no data file begins, and its exit code.
    std::string not_found;
};

std::string sorted(const std::string& shown)
{
    return "Sorting " + shown + " to PITHIES.OK and PITHIES.BAD  \b-\b \nDone.\n";
}

std::string checked(const std::string& shown)
{
    return "Current screen is:  80 columns wide, 25 lines high\nReading " + shown +
           " ...\n\nNo oversized lines found for current screen size.\n";
}

const Tool tools[] = {
    {PSIEVE_BINARY, sorted, "File open error\a\n"},
    {PAUDIT_BINARY, checked, "Unable to locate PITHIES.DAT\a\n\n"},
};

TEST(ToolsDataPath, should_read_the_current_folders_file_or_else_the_first_shared_place_that_holds_one)
{
    struct Case {
        const char* what;
        std::vector<Place> files;
        std::vector<std::string> env;   // in place of the usual
        Place read;
        std::vector<std::string> arguments = {};
        bool folder_here = false;       // a folder of the data file's name in the current folder
    };
    const Case cases[] = {
        {"in the current folder", {here, data_home}, {}, here},
        {"in the current folder in capitals", {here_in_capitals, data_home}, {}, here_in_capitals},
        {"in XDG_DATA_HOME", {data_home, prefix}, {}, data_home},
        {"in HOME's own folder for an empty XDG_DATA_HOME", {home_folder, prefix}, {"XDG_DATA_HOME="},
         home_folder},
        {"under the tool's prefix", {prefix, data_dirs}, {}, prefix},
        {"in a folder of XDG_DATA_DIRS", {data_dirs}, {}, data_dirs},
        {"past a folder of the data file's name", {data_home}, {}, data_home, {}, true},
        {"never beside the tool", {beside}, {}, nowhere},
        {"none", {}, {}, nowhere},
        {"not for a path given", {data_home}, {}, nowhere, {"pithies.dat"}},
    };
    for (const Tool& tool : tools) {
        std::string name = std::string(tool.binary).substr(std::string(tool.binary).rfind('/') + 1);
        for (const Case& c : cases) {
            std::string what = name + ", " + c.what;
            TempDir root;
            std::string own = copy_program(root, "prefix/bin/" + name, tool.binary);
            make_folders(root.at("work/x"));
            if (c.folder_here)
                mkdir(root.at(place_paths[here]).c_str(), 0755);
            for (Place place : c.files)
                write_in_tree(root, place_paths[place], entry_of(place));
            RunOptions options;
            options.env = tree_environment(root, c.env);
            options.directory = root.at("work");
            std::vector<std::string> argv = c.arguments;
            argv.insert(argv.begin(), own);
            RunResult r = run_program(argv, options);
            EXPECT_EQ(r.err, "") << what;
            if (c.read == nowhere) {
                EXPECT_EQ(r.exit_code, 255) << what;
                EXPECT_EQ(r.out.compare(0, tool.not_found.size(), tool.not_found), 0) << what << ": " << r.out;
                continue;
            }
            // The current folder's file shows as the name looked for; one
            // found elsewhere as the path it was found by, upper-cased as
            // a typed one is.
            std::string shown = c.read == here || c.read == here_in_capitals ? "PITHIES.DAT"
                                                                              : upper(root.at(found_paths[c.read]));
            EXPECT_EQ(r.exit_code, 0) << what;
            EXPECT_EQ(r.out, tool.read(shown)) << what;
            if (tool.read == sorted) {
                EXPECT_EQ(read_file(root.at("work/pithies.ok")), entry_of(c.read)) << what;
            }
        }
    }
}

} // namespace
