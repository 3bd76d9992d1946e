// The programs as `cmake --install` lays them out in a fresh prefix, run
// from there as a user would: with no terminal, the viewer finding its
// data file under the prefix's share/ or in the user's own folder.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Installs the finished build into a scratch prefix and checks what lands there: the set of files
// and their modes, then what the programs print when started from that place. InstalledTree does
// an install for each of its tests in SetUp, and its run() starts a program from the prefix with a
// second scratch folder as the current directory, so that data files written by a test stay apart
// from the installed ones. InstallUnderLocal does without the fixture, because its data file has
// to exist before the install runs. The names listed here serve the version and manual page tests,
// where each program has a page of the same name.
const char* const pages[] = {"pithies", "psieve", "paudit", "pimport"};

// The mode of every file under folder, by its path from there; a
// directory adds the files under it.
std::map<std::string, mode_t> files_under(const std::string& folder, const std::string& from = "")
{
    // from is empty or ends in a slash, so a name can be appended as it is: "share/" and "man"
    // give "share/man", and the call for that directory gets "share/man/".
    std::map<std::string, mode_t> files;
    for (const std::string& name : names_in(folder + "/" + from)) {
        std::string path = from + name;
        struct stat st;
        // lstat does not follow links, so a symbolic link is recorded as an entry of its own and a
        // link to a directory is not entered.
        if (lstat((folder + "/" + path).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            std::map<std::string, mode_t> inside = files_under(folder, path + "/");
            // The keys carry their directory, so files of the same name in two folders do not
            // collide. A directory without files leaves no trace in the map.
            files.insert(inside.begin(), inside.end());
        } else {
            // The mask keeps the setuid, setgid and sticky bits too: a setuid program would show
            // as 04755 and not pass for 0755.
            files[path] = st.st_mode & 07777;
        }
    }
    return files;
}

struct InstalledTree : testing::Test {
    TempDir prefix;
    TempDir work;

    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so no test goes on with a
        // half-made tree.
        RunResult installed = run_program({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.path});
        ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    }

    // Checks for a timeout and for silence on stderr on behalf of the callers, but leaves the exit
    // code to them. The checks do not stop the test, so the result is returned even when one
    // fails.
    RunResult run(const std::string& program, std::vector<std::string> arguments,
                  const std::vector<std::string>& env = {})
    {
        arguments.insert(arguments.begin(), prefix.at("bin/" + program));
        RunOptions options;
        // Relative names in the arguments, such as quotes.dat, are resolved in work and not in the
        // prefix.
        options.directory = work.path;
        options.env = env;
        RunResult result = run_program(arguments, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.err, "");
        return result;
    }
};

TEST_F(InstalledTree, should_hold_the_programs_the_data_file_the_licence_and_the_manual_pages)
{
    // Every file of the install, and nothing else: no data file in bin/.
    const std::map<std::string, mode_t> expected = {
        {"bin/pithies", 0755},
        {"bin/psieve", 0755},
        {"bin/paudit", 0755},
        {"bin/pimport", 0755},
        {"share/pithies/pithies.dat", 0644},
        {"share/doc/pithies/LICENSE", 0644},
        {"share/man/man1/pithies.1.gz", 0644},
        {"share/man/man1/psieve.1.gz", 0644},
        {"share/man/man1/paudit.1.gz", 0644},
        {"share/man/man1/pimport.1.gz", 0644},
    };
    // Comparing whole maps catches a missing file, an extra one and a wrong mode alike.
    EXPECT_EQ(files_under(prefix.path), expected);
    EXPECT_EQ(read_file(prefix.at("share/pithies/pithies.dat")), read_file(SAMPLE_DATA));
    EXPECT_EQ(read_file(prefix.at("share/doc/pithies/LICENSE")), read_file(LICENSE_FILE));
}

TEST_F(InstalledTree, should_show_an_entry_of_the_data_file_under_the_installed_share)
{
    // 15 January 2024 is a Monday, which fixes the title line. Nothing has been written to work,
    // so no data file lies in the current directory.
    RunResult result = run("pithies", {"/T"}, faketime_env("2024-01-15 10:00:00"));
    ASSERT_EQ(result.exit_code, 0);
    const std::string title = "\nMonday's Thought...\n\n";
    ASSERT_EQ(result.out.compare(0, title.size(), title), 0) << result.out;
    // The entry ends in a bare LF, then the display's own line end; its
    // display lines stand on lines of their own.
    std::string entry = result.out.substr(title.size());
    // Two line ends come off below, so three characters are the least that leaves an entry to look
    // for; an empty one could match by accident.
    ASSERT_GE(entry.size(), 3u);
    ASSERT_EQ(entry.substr(entry.size() - 2), "\n\n") << result.out;
    ASSERT_EQ(entry.find('\r'), std::string::npos) << result.out;
    entry.resize(entry.size() - 2);
    // Undoes the display's line breaks: an entry shown as "a\nb" is looked for as "a|b".
    for (char& c : entry) {
        if (c == '\n')
            c = '|';
    }
    // The added line end lets the first entry match like the others. With a line end on both
    // sides, only whole entries match, not a part of a longer one.
    std::string sample = "\n" + read_file(SAMPLE_DATA);
    EXPECT_NE(sample.find("\n" + entry + "\r\n"), std::string::npos) << entry;
}

TEST_F(InstalledTree, should_sort_and_check_a_data_file_with_the_installed_tools)
{
    const std::string fits = "Fits the window.\r\n";
    const std::string too_wide = std::string(80, 'w') + "\r\n";
    work.write("pithies.dat", fits + too_wide);

    // Without arguments psieve takes pithies.dat from the current directory and puts its two
    // results beside it.
    RunResult sorted = run("psieve", {});
    EXPECT_EQ(sorted.exit_code, 0);
    // Each \b moves the cursor back so that the next character overwrites the last: a dash, then a
    // backslash, then a blank that clears the spot.
    EXPECT_EQ(sorted.out, "Sorting PITHIES.DAT to PITHIES.OK and PITHIES.BAD  \b-\b\\\b \nDone.\n");
    EXPECT_EQ(read_file(work.at("pithies.ok")), fits);
    EXPECT_EQ(read_file(work.at("pithies.bad")), too_wide);

    RunResult checked = run("paudit", {"pithies.dat"});
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.out, "Current screen is:  80 columns wide, 25 lines high\n"
                           "Reading PITHIES.DAT ...\n\n"
                           "Line #2:  " + std::string(80, 'w') + "\n\n"
                           "\n\n1 oversized lines found.\n");
}

TEST_F(InstalledTree, should_import_a_collection_with_the_installed_tool_for_the_viewer)
{
    // A line with only % parts two entries. The bar inside the second is text, and must come out
    // as the box-drawing character E2 94 82 rather than as a plain bar.
    work.write("collection", "caf\xC3\xA9\n%\nsecond|saying\n");
    RunResult imported = run("pimport", {"-q", "-o", "quotes.dat", "collection"});
    EXPECT_EQ(imported.exit_code, 0);
    // The literal is split after \xBF because a hex escape takes in all hex digits that follow,
    // and "caf" consists of them.
    EXPECT_EQ(read_file(work.at("quotes.dat")), "\xEF\xBB\xBF" "caf\xC3\xA9\r\nsecond\xE2\x94\x82saying\r\n")
        << "a UTF-8 data file";
    RunResult shown = run("pithies", {"/T", "quotes.dat"}, faketime_env("2024-01-15 10:00:00"));
    EXPECT_EQ(shown.exit_code, 0);
    // 22 is the length of the title with its line ends: 1 + 19 + 2.
    EXPECT_EQ(shown.out.compare(0, 22, "\nMonday's Thought...\n\n"), 0) << shown.out;
    // The viewer may pick either of the two entries, so either one will do.
    EXPECT_TRUE(shown.out.find("caf\xC3\xA9\n") != std::string::npos ||
                shown.out.find("second\xE2\x94\x82saying\n") != std::string::npos)
        << shown.out;
}

TEST_F(InstalledTree, should_prefer_a_collection_of_the_users_own_to_the_installed_sample)
{
    // The way the README gives: an import into XDG_DATA_HOME.
    std::string own_folder = work.at("data/pithies");
    // mkdir makes one level at a time, so the parent comes first; the folder has to be there
    // before pimport writes into it.
    ASSERT_EQ(mkdir(work.at("data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(own_folder.c_str(), 0755), 0);
    work.write("collection", "Mine alone.\n");
    RunResult imported = run("pimport", {"-q", "-o", own_folder + "/pithies.dat", "collection"});
    EXPECT_EQ(imported.exit_code, 0);

    std::vector<std::string> env = faketime_env("2024-01-15 10:00:00");
    env.push_back("XDG_DATA_HOME=" + work.at("data"));
    RunResult shown = run("pithies", {"/T"}, env);
    EXPECT_EQ(shown.exit_code, 0);
    // The collection has a single entry, so the whole output is known in advance, and any saying
    // from the installed sample would fail the comparison.
    EXPECT_EQ(shown.out, "\nMonday's Thought...\n\nMine alone.\n\n");
}

TEST(InstallUnderLocal, should_keep_a_collection_of_the_users_own_in_the_samples_place)
{
    // Under ~/.local the sample's place is the user's own collection's.
    TempDir home;
    std::string own_folder = home.at(".local/share/pithies");
    for (const char* folder : {".local", ".local/share", ".local/share/pithies"})
        ASSERT_EQ(mkdir(home.at(folder).c_str(), 0755), 0);
    home.write(".local/share/pithies/pithies.dat", "Mine alone.\r\n");
    RunOptions options;
    // With this HOME, the prefix's share/ and the user's .local/share are the same folder, which
    // is the case under test.
    options.env = {"HOME=" + home.path, "XDG_DATA_HOME="};
    RunResult installed = run_program({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", home.at(".local")}, options);
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    EXPECT_NE(installed.out.find("Keeping: " + own_folder + "/pithies.dat"), std::string::npos) << installed.out;
    EXPECT_EQ(read_file(own_folder + "/pithies.dat"), "Mine alone.\r\n");

    // The sample itself is installed as ever, there and elsewhere.
    home.write(".local/share/pithies/pithies.dat", read_file(SAMPLE_DATA));
    // The file now equals the sample, so there is nothing of the user's to keep and the message
    // must not appear.
    installed = run_program({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", home.at(".local")}, options);
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    EXPECT_EQ(installed.out.find("Keeping"), std::string::npos) << installed.out;
    EXPECT_EQ(read_file(own_folder + "/pithies.dat"), read_file(SAMPLE_DATA));
}

// The version is set once, in the build: every program, help screen and
// manual page gives that one.
TEST_F(InstalledTree, should_name_the_builds_version_in_every_program_help_screen_and_manual_page)
{
    for (const char* program : pages) {
        RunResult version = run(program, {"--version"});
        EXPECT_EQ(version.exit_code, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " (pithies) " PROJECT_VERSION "\n");

        RunResult page = run_program({GZIP_PROGRAM, "-dc", prefix.at("share/man/man1/" + std::string(program) + ".1.gz")});
        EXPECT_EQ(page.exit_code, 0) << program;
        // The first line of the page's source carries its title, where even the pages of the other
        // tools name the version as that of pithies.
        std::string title = page.out.substr(0, page.out.find('\n'));
        EXPECT_NE(title.find(" \"pithies " PROJECT_VERSION "\" "), std::string::npos) << title;
    }
    // The blanks after each version mark its end: a screen that gives 1.20 would not pass for 1.2.
    const std::pair<const char*, const char*> help_titles[] = {
        {"pithies", "   \n   PITHIES.EXE " PROJECT_VERSION "  "},
        {"psieve", "    PSIEVE " PROJECT_VERSION "  "},
        {"paudit", "PAUDIT " PROJECT_VERSION "  "},
    };
    for (const auto& [program, title] : help_titles) {
        RunResult help = run(program, {"?"});
        EXPECT_EQ(help.out.compare(0, std::strlen(title), title), 0) << help.out;
    }
}

TEST_F(InstalledTree, should_render_each_manual_page_with_man)
{
    for (const char* page : pages) {
        RunOptions options;
        // A fixed width and locale make the layout the same on every machine, and cat as the pager
        // keeps man from waiting for a key.
        options.env = {"MANWIDTH=80", "MANPAGER=cat", "MAN_DISABLE_SECCOMP=1", "LC_ALL=C.UTF-8"};
        // -l takes the page from the given file instead of searching the manual path. The warnings
        // asked for go to stderr, where the check below turns any of them into a failure.
        RunResult shown = run_program(
            {MAN_PROGRAM, "--warnings=w", "-l", prefix.at("share/man/man1/" + std::string(page) + ".1.gz")}, options);
        EXPECT_EQ(shown.exit_code, 0) << page;
        EXPECT_EQ(shown.err, "") << page;
        EXPECT_NE(shown.out.find("\nNAME\n       " + std::string(page) + " - "), std::string::npos) << shown.out;
    }
}

} // namespace
