// Where the viewer, run with no data file named, finds one: a copy of
// the program in a prefix of its own, with HOME and the XDG folders of
// its own beside it.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/data_tree.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

enum Place { nowhere, beside, data_home, prefix, data_dirs, home_folder, link_neighbour };

// Under root: the program in prefix/bin, XDG_DATA_HOME in data, HOME in
// home, XDG_DATA_DIRS of two folders, the data file in the second, and
// a link to the program in links.
const char* const place_paths[] = {
    "",
    "prefix/bin/pithies.dat",
    "data/pithies/pithies.dat",
    "prefix/share/pithies/pithies.dat",
    "system/pithies/pithies.dat",
    "home/.local/share/pithies/pithies.dat",
    "links/pithies.dat",
};

std::string entry_of(Place place)
{
    return "Found in place " + std::to_string(place) + "\r\n";
}

TEST(ViewerDataPath, should_find_the_first_place_that_holds_a_data_file)
{
    struct Case {
        const char* what;
        std::vector<Place> files;
        std::vector<std::string> env;   // in place of the usual; @ stands for the root
        bool via_link;
        Place shown;
        bool folder_beside = false;     // a folder where the file beside the program would be
    };
    const Case cases[] = {
        {"beside the program", {beside}, {}, false, beside},
        {"in XDG_DATA_HOME", {data_home}, {}, false, data_home},
        {"under the program's prefix", {prefix}, {}, false, prefix},
        {"in a folder of XDG_DATA_DIRS", {data_dirs}, {}, false, data_dirs},
        {"beside the program before XDG_DATA_HOME", {beside, data_home}, {}, false, beside},
        {"XDG_DATA_HOME before the prefix", {data_home, prefix}, {}, false, data_home},
        {"the prefix before XDG_DATA_DIRS", {prefix, data_dirs}, {}, false, prefix},
        {"HOME's own folder for an empty XDG_DATA_HOME", {home_folder, prefix}, {"XDG_DATA_HOME="}, false,
         home_folder},
        {"HOME's own folder for a relative XDG_DATA_HOME", {data_home, home_folder}, {"XDG_DATA_HOME=data"}, false,
         home_folder},
        {"no relative folder of XDG_DATA_DIRS", {data_dirs}, {"XDG_DATA_DIRS=system:@/elsewhere"}, false, nowhere},
        {"past a folder of the data file's name beside the program", {data_home}, {}, false, data_home, true},
        {"beside the real program through a link", {beside, link_neighbour}, {}, true, beside},
        {"under the real program's prefix through a link", {prefix}, {}, true, prefix},
        {"none", {}, {}, false, nowhere},
        {"none through a link", {}, {}, true, nowhere},
    };
    for (const Case& c : cases) {
        TempDir root;
        std::string own = copy_program(root, "prefix/bin/pithies", PITHIES_BINARY);
        make_folders(root.at("links/pithies"));
        ASSERT_EQ(symlink(own.c_str(), root.at("links/pithies").c_str()), 0);
        if (c.folder_beside)
            mkdir(root.at(place_paths[beside]).c_str(), 0755);
        for (Place place : c.files)
            write_in_tree(root, place_paths[place], entry_of(place));

        std::vector<std::string> env = tree_environment(root, c.env);
        RunOptions options;
        options.env = faketime_env("2024-01-15 10:00:00");
        options.env.insert(options.env.end(), env.begin(), env.end());
        options.directory = root.path;   // where the relative folders would be
        RunResult r = run_program({c.via_link ? root.at("links/pithies") : own, "/T"}, options);
        EXPECT_EQ(r.err, "") << c.what;
        if (c.shown == nowhere) {
            // The message names the user's own place, where a collection
            // of their own would go.
            EXPECT_EQ(r.exit_code, 1) << c.what;
            EXPECT_EQ(r.out, "Can't find " + root.at(place_paths[data_home]) + ".\n") << c.what;
        } else {
            EXPECT_EQ(r.exit_code, 0) << c.what;
            EXPECT_EQ(r.out, "\nMonday's Thought...\n\nFound in place " + std::to_string(c.shown) + "\n\n") << c.what;
        }
    }
}

// Where no place holds a data file, the message names the user's own
// place, expanded, when HOME or XDG_DATA_HOME gives one, and otherwise
// the path beside the program; and it is never opened in another case.
TEST(ViewerDataPath, should_name_the_users_own_place_when_no_place_holds_a_data_file)
{
    struct Case {
        const char* what;
        std::vector<std::string> env;   // @ stands for the root
        std::string named;              // from the root
        const char* in_other_case = nullptr;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", {"HOME=@/home", "XDG_DATA_HOME=@/data"}, "data/pithies/pithies.dat"},
        {"HOME, XDG_DATA_HOME unset", {"HOME=@/home"}, "home/.local/share/pithies/pithies.dat"},
        {"HOME, XDG_DATA_HOME empty", {"HOME=@/home", "XDG_DATA_HOME="}, "home/.local/share/pithies/pithies.dat"},
        {"HOME, XDG_DATA_HOME relative", {"HOME=@/home", "XDG_DATA_HOME=data"},
         "home/.local/share/pithies/pithies.dat"},
        {"XDG_DATA_HOME, HOME unset", {"XDG_DATA_HOME=@/data"}, "data/pithies/pithies.dat"},
        {"neither: both unset", {}, "prefix/bin/pithies.dat"},
        {"neither: both empty", {"HOME=", "XDG_DATA_HOME="}, "prefix/bin/pithies.dat"},
        {"neither: both relative", {"HOME=home", "XDG_DATA_HOME=data"}, "prefix/bin/pithies.dat"},
        {"the user's place holding the file in capitals only", {"HOME=@/home", "XDG_DATA_HOME=@/data"},
         "data/pithies/pithies.dat", "data/pithies/PITHIES.DAT"},
    };
    for (const Case& c : cases) {
        TempDir root;
        std::string own = copy_program(root, "prefix/bin/pithies", PITHIES_BINARY);
        if (c.in_other_case != nullptr)
            write_in_tree(root, c.in_other_case, "Not the exact name\r\n");
        // Only what the case sets: env -i leaves the rest out.
        std::vector<std::string> argv = {"/usr/bin/env", "-i", "XDG_DATA_DIRS=" + root.at("system")};
        for (std::string given : c.env) {
            for (size_t at = given.find('@'); at != std::string::npos; at = given.find('@'))
                given.replace(at, 1, root.path);
            argv.push_back(given);
        }
        argv.insert(argv.end(), {own, "/T"});
        RunOptions options;
        options.directory = root.path;
        RunResult r = run_program(argv, options);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_EQ(r.out, "Can't find " + root.at(c.named) + ".\n") << c.what;
    }
}

} // namespace
