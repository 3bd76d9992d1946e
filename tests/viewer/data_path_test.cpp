/*
 * Checks the order in which the viewer looks for its data file: beside the program, in the user's
 * data folder, under the program's prefix, then in the shared data folders.
 * viewer_next_data_path() writes one candidate per call, and search() repeats it until exists()
 * accepts one or the places run out. exists() consults only the list in existing, so no real file
 * is needed, but each test must fill that list before searching.
 */
#include "viewer/data_path.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

namespace {

// The files the search's test finds, for the case in hand.
std::vector<std::string> existing;

// Compares byte by byte after toupper(). The casts matter because toupper() is undefined for
// negative values other than EOF, which a plain char can hold.
bool same_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Plays the part of the file system. The flag comes from the search itself, which decides for each
// place whether the case of letters matters.
bool exists(const char* path, bool ignoring_case)
{
    for (const std::string& file : existing) {
        if (ignoring_case ? same_ignoring_case(file, path) : file == path)
            return true;
    }
    return false;
}

// The search as the viewer makes it, over the files of existing: the
// first place that holds one, or false with out empty.
bool search(const char* own_path, const DataPathEnvironment* environment, char* out, size_t size)
{
    // A zeroed record starts at the first place. It carries the progress from call to call, so the
    // loop must keep passing the same one.
    DataPathSearch at = {0, nullptr};
    bool ignoring_case = false;
    while (viewer_next_data_path(&at, own_path, environment, out, size, &ignoring_case)) {
        if (exists(out, ignoring_case))
            return true;
    }
    // The call that found no further place has also emptied out, which the cases without a match
    // check.
    return false;
}

const char* const program = "/opt/x/bin/pithies";
const char* const beside = "/opt/x/bin/pithies.dat";
const char* const in_data_home = "/data/pithies/pithies.dat";
const char* const in_home = "/home/u/.local/share/pithies/pithies.dat";
// The .. stays in the path as written; it leads from /opt/x/bin to /opt/x/share.
const char* const in_prefix = "/opt/x/bin/../share/pithies/pithies.dat";
const char* const in_usr_local = "/usr/local/share/pithies/pithies.dat";
const char* const in_usr = "/usr/share/pithies/pithies.dat";

TEST(DataPathSearch, should_take_the_first_place_that_holds_a_file)
{
    struct Case {
        const char* what;
        const char* own_path;
        DataPathEnvironment environment;
        std::vector<std::string> files;
        const char* found;   // nullptr: none found
    };
    // In the order HOME, XDG_DATA_HOME, XDG_DATA_DIRS, where nullptr means unset. With the last
    // one unset, /usr/local/share and /usr/share are searched.
    const DataPathEnvironment usual = {"/home/u", "/data", nullptr};
    // The file in capitals is found, but out still holds the spelling that was tried, not the one
    // on disk. In "rel::/srv/a/:/srv/b" the relative and the empty entry are passed over, and the
    // slash ending /srv/a/ is not doubled. Cases that expect nullptr list a file in a place that
    // must not be tried, so a search that is too generous fails. Cases about order list the files
    // in reverse, so the order of existing cannot decide the result.
    const Case cases[] = {
        {"beside the program", program, usual, {beside}, beside},
        {"beside it in capitals", program, usual, {"/opt/x/bin/PITHIES.DAT"}, beside},
        {"beside a program with an extension", "/opt/x/bin/quotes.exe", usual, {"/opt/x/bin/quotes.DAT"},
         "/opt/x/bin/quotes.DAT"},
        {"in XDG_DATA_HOME", program, usual, {in_data_home}, in_data_home},
        {"in XDG_DATA_HOME under the exact name only", program, usual, {"/data/pithies/PITHIES.DAT"}, nullptr},
        {"in HOME's own folder, XDG_DATA_HOME unset", program, {"/home/u", nullptr, nullptr}, {in_home}, in_home},
        {"in HOME's own folder, XDG_DATA_HOME empty", program, {"/home/u", "", nullptr}, {in_home}, in_home},
        {"in HOME's own folder, XDG_DATA_HOME relative", program, {"/home/u", "data", nullptr},
         {"data/pithies/pithies.dat", in_home}, in_home},
        {"HOME's folder not where XDG_DATA_HOME is set", program, usual, {in_home}, nullptr},
        {"no own folder for an empty HOME", program, {"", nullptr, nullptr}, {"/.local/share/pithies/pithies.dat"},
         nullptr},
        {"no own folder for a relative HOME", program, {"u", "data", nullptr},
         {"u/.local/share/pithies/pithies.dat", "data/pithies/pithies.dat"}, nullptr},
        {"no own folder without HOME", program, {nullptr, nullptr, nullptr}, {in_home}, nullptr},
        {"under the program's prefix", program, usual, {in_prefix}, in_prefix},
        {"under the prefix of a program at the root", "/pithies", usual, {"/../share/pithies/pithies.dat"},
         "/../share/pithies/pithies.dat"},
        {"no prefix for a program named without a folder", "pithies", usual, {"../share/pithies/pithies.dat"},
         nullptr},
        {"beside a program named without a folder", "pithies", usual, {"pithies.dat"}, "pithies.dat"},
        {"in /usr/local/share by default", program, usual, {in_usr_local}, in_usr_local},
        {"in /usr/share by default", program, usual, {in_usr}, in_usr},
        {"in the default data folders for an empty XDG_DATA_DIRS", program, {"/home/u", "/data", ""}, {in_usr},
         in_usr},
        {"in the absolute folders of XDG_DATA_DIRS", program, {"/home/u", "/data", "rel::/srv/a/:/srv/b"},
         {"rel/pithies/pithies.dat", "/srv/a/pithies/pithies.dat", "/srv/b/pithies/pithies.dat"},
         "/srv/a/pithies/pithies.dat"},
        {"in a later folder of XDG_DATA_DIRS", program, {"/home/u", "/data", "/srv/a:/srv/b"},
         {"/srv/b/pithies/pithies.dat"}, "/srv/b/pithies/pithies.dat"},
        {"not in the default folders where XDG_DATA_DIRS is set", program, {"/home/u", "/data", "/srv/a"}, {in_usr},
         nullptr},
        {"beside the program before XDG_DATA_HOME", program, usual, {in_data_home, beside}, beside},
        {"XDG_DATA_HOME before the prefix", program, usual, {in_prefix, in_data_home}, in_data_home},
        {"the prefix before XDG_DATA_DIRS", program, usual, {in_usr, in_prefix}, in_prefix},
        {"/usr/local/share before /usr/share", program, usual, {in_usr, in_usr_local}, in_usr_local},
        {"beside the program before all the others", program, usual,
         {in_usr, in_usr_local, in_prefix, in_data_home, beside}, beside},
        {"none", program, usual, {}, nullptr},
    };
    for (const Case& c : cases) {
        existing = c.files;
        char out[PATH_MAX + 8];
        bool found = search(c.own_path, &c.environment, out, sizeof out);
        EXPECT_EQ(found, c.found != nullptr) << c.what;
        // Compares the text even when nothing was found, so a candidate left over in out would
        // fail the case.
        EXPECT_EQ(out, std::string(c.found != nullptr ? c.found : "")) << c.what;
    }
}

TEST(DataPathSearch, should_pass_over_a_place_too_long_for_the_buffer)
{
    // The folder alone has PATH_MAX + 1 characters, and /pithies/pithies.dat adds 20, more than
    // the PATH_MAX + 8 bytes of the buffer. The environment borrows this string's characters, so
    // it must stay unchanged while they are in use.
    std::string long_folder = "/" + std::string(PATH_MAX, 'd');
    DataPathEnvironment environment = {long_folder.c_str(), long_folder.c_str(), nullptr};
    // The files in the long folders are listed as existing, so reaching in_usr shows that they
    // were skipped for their length and not for being absent.
    existing = {long_folder + "/pithies/pithies.dat", long_folder + "/.local/share/pithies/pithies.dat", in_usr};
    char out[PATH_MAX + 8];
    EXPECT_TRUE(search(program, &environment, out, sizeof out));
    EXPECT_STREQ(out, in_usr);

    // Where only the file beside the program fits, it is the one place.
    char small[sizeof "/opt/x/bin/pithies.dat"];
    DataPathSearch at = {0, nullptr};
    // Starts as false so that the true expected below can only come from the call.
    bool ignoring_case = false;
    EXPECT_TRUE(viewer_next_data_path(&at, program, &environment, small, sizeof small, &ignoring_case));
    EXPECT_STREQ(small, beside);
    EXPECT_TRUE(ignoring_case);
    // The buffer has 23 bytes, just enough for the 22 characters of beside and the final NUL. Even
    // /usr/share/pithies/pithies.dat needs 31, so the second call runs through the remaining
    // places and ends the search.
    EXPECT_FALSE(viewer_next_data_path(&at, program, &environment, small, sizeof small, &ignoring_case));
    EXPECT_STREQ(small, "");
}

} // namespace
