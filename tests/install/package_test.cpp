// The Debian package that cpack makes of the build, looked at with
// dpkg's own tools and unpacked into a throwaway root. The package is
// made once for all the tests here, in a directory of its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Whoever makes the package names its maintainer; the tests make it as
// this one.
const char* const maintainer = "Pithies test suite <tests@example.org>";

// Shares one package among the tests through static members: SetUpTestSuite runs cpack before the
// first test, SetUp checks before each that a package came of it, and TearDownTestSuite drops the
// folder after the last. The tests only read the package and unpack it into roots of their own, so
// their order does not matter.
struct DebianPackage : testing::Test {
    // Held by pointer so that the folder is made when the suite starts and given up when it ends,
    // not at program start and exit.
    static std::unique_ptr<TempDir> dir;
    static std::string deb;   // the package's path; empty if cpack made none
    static std::string cpack_output;

    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        RunResult made = run_program({CPACK_COMMAND, "-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake",
                                      "-B", dir->path, "-D", std::string("PITHIES_PACKAGE_MAINTAINER=") + maintainer});
        // Both streams are kept, because SetUp prints them when there is no package to test.
        cpack_output = made.out + made.err;
        if (made.exit_code != 0)
            return;
        // The file's name is not assumed but looked up by its ending. If the folder cannot be
        // opened, the loop ends at once and deb stays empty.
        DIR* listing = opendir(dir->path.c_str());
        while (dirent* entry = listing ? readdir(listing) : nullptr) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
                deb = dir->at(name);
        }
        if (listing)
            closedir(listing);
    }

    static void TearDownTestSuite() { dir.reset(); }

    // Stops each test before its body when cpack failed, so that none hands an empty path to
    // dpkg-deb.
    void SetUp() override { ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << cpack_output; }

    // Runs dpkg-deb with the given arguments. A non-zero exit marks the test as failed but still
    // returns the result, so callers go on with whatever was printed.
    static RunResult dpkg_deb(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {DPKG_DEB_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        RunResult result = run_program(argv);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result;
    }

    // Reads one control field of the package. The line end that dpkg-deb prints after the value is
    // cut off, so "pithies\n" compares equal to "pithies"; line ends within a longer value stay.
    static std::string field(const char* name)
    {
        std::string value = dpkg_deb({"--field", deb, name}).out;
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }
};

std::unique_ptr<TempDir> DebianPackage::dir;
std::string DebianPackage::deb;
std::string DebianPackage::cpack_output;

TEST_F(DebianPackage, should_hold_the_programs_the_data_file_the_documentation_and_the_manual_pages_under_usr)
{
    // dpkg-deb -c: mode, owner/group, size, date, time, path.
    std::map<std::string, std::string> modes;
    std::istringstream listing(dpkg_deb({"--contents", deb}).out);
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        // Reading by blanks takes the path up to the next blank, so for a symbolic link the arrow
        // and its target would be left out, while the mode would begin with l.
        fields >> mode >> owner >> size >> date >> time >> path;
        // The package may be built by an ordinary user, yet its files must belong to root once
        // installed.
        EXPECT_EQ(owner, "root/root") << line;
        modes[path] = mode;
    }
    const std::map<std::string, std::string> expected = {
        {"./usr/", "drwxr-xr-x"},
        {"./usr/bin/", "drwxr-xr-x"},
        {"./usr/bin/pithies", "-rwxr-xr-x"},
        {"./usr/bin/psieve", "-rwxr-xr-x"},
        {"./usr/bin/paudit", "-rwxr-xr-x"},
        {"./usr/bin/pimport", "-rwxr-xr-x"},
        {"./usr/share/", "drwxr-xr-x"},
        {"./usr/share/doc/", "drwxr-xr-x"},
        {"./usr/share/doc/pithies/", "drwxr-xr-x"},
        {"./usr/share/doc/pithies/changelog.gz", "-rw-r--r--"},
        {"./usr/share/doc/pithies/copyright", "-rw-r--r--"},
        {"./usr/share/man/", "drwxr-xr-x"},
        {"./usr/share/man/man1/", "drwxr-xr-x"},
        {"./usr/share/man/man1/pithies.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/psieve.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/paudit.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/pimport.1.gz", "-rw-r--r--"},
        {"./usr/share/pithies/", "drwxr-xr-x"},
        {"./usr/share/pithies/pithies.dat", "-rw-r--r--"},
    };
    // Directories are listed too, so unlike the check of the installed tree this one covers their
    // modes and would notice an empty one.
    EXPECT_EQ(modes, expected);
}

TEST_F(DebianPackage, should_name_itself_its_version_and_the_libraries_it_needs)
{
    EXPECT_EQ(field("Package"), "pithies");
    // The match is exact: a Debian revision such as "-1" after the version would fail it.
    EXPECT_EQ(field("Version"), PROJECT_VERSION);
    EXPECT_EQ(field("Maintainer"), maintainer);
    EXPECT_EQ(field("Suggests"), "fortunes-min") << "the collections its description points to";
    EXPECT_NE(field("Description"), "");
    // The libraries are searched for by name alone, since the field may add a version condition in
    // brackets after each.
    std::string depends = field("Depends");
    EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
}

// A package with no maintainer named is not made, and cpack says which
// setting names one.
TEST_F(DebianPackage, should_not_be_made_without_a_maintainer)
{
    // A folder of its own keeps this run away from the package that the other tests share.
    TempDir elsewhere;
    RunResult made = run_program({CPACK_COMMAND, "-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake", "-B",
                                  elsewhere.path, "-D", "PITHIES_PACKAGE_MAINTAINER="});
    EXPECT_NE(made.exit_code, 0);
    EXPECT_NE((made.out + made.err).find("set PITHIES_PACKAGE_MAINTAINER to \"Name"), std::string::npos)
        << made.out << made.err;
    // cpack may leave working files behind when it stops, so only a .deb is ruled out, not every
    // file.
    for (const std::string& name : names_in(elsewhere.path))
        EXPECT_EQ(name.find(".deb"), std::string::npos) << name;
}

TEST_F(DebianPackage, should_run_the_viewer_unpacked_with_its_data_file_under_usr_share)
{
    TempDir root;
    // Extracting only unpacks the files: nothing is registered with dpkg and no maintainer script
    // runs, so the test leaves the system's packages alone.
    dpkg_deb({"--extract", deb, root.path});
    RunOptions options;
    options.env = faketime_env("2024-01-15 10:00:00");
    // Started from where it was unpacked, the program has root's usr/ as its prefix, not the
    // system's /usr.
    RunResult shown = run_program({root.at("usr/bin/pithies"), "/T"}, options);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out.compare(0, 22, "\nMonday's Thought...\n\n"), 0) << shown.out;
    EXPECT_EQ(read_file(root.at("usr/share/pithies/pithies.dat")), read_file(SAMPLE_DATA));
}

TEST_F(DebianPackage, should_run_the_import_unpacked)
{
    TempDir root;
    dpkg_deb({"--extract", deb, root.path});
    RunOptions options;
    options.input = "one\n%\ntwo\n";
    // Without arguments pimport works as a filter: the collection comes in on stdin and the data
    // file goes out on stdout. The summary goes to stderr, so it cannot get into the data.
    RunResult imported = run_program({root.at("usr/bin/pimport")}, options);
    EXPECT_EQ(imported.exit_code, 0);
    EXPECT_EQ(imported.out, "\xEF\xBB\xBF" "one\r\ntwo\r\n") << "a UTF-8 data file";
    EXPECT_EQ(imported.err, "pimport: 2 entries read, 2 written, 0 rejected as too large for 80x24\n");
}

TEST_F(DebianPackage, should_carry_the_licence_in_a_machine_readable_copyright_file)
{
    TempDir root;
    dpkg_deb({"--extract", deb, root.path});
    std::string copyright = read_file(root.at("usr/share/doc/pithies/copyright"));
    const std::string format = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n";
    // Only the start is compared, so the format line has to be the very first of the file.
    EXPECT_EQ(copyright.compare(0, format.size(), format), 0) << copyright;
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 the pithies authors\nLicense: Expat\n"), std::string::npos)
        << copyright;
    // Every line of the licence's terms, as a line of the License field.
    std::string licence = read_file(LICENSE_FILE);
    std::istringstream terms(licence.substr(licence.find("Permission is hereby granted")));
    std::string line;
    while (std::getline(terms, line))
        EXPECT_NE(copyright.find("\n " + (line.empty() ? "." : line) + "\n"), std::string::npos) << line;
}

TEST_F(DebianPackage, should_carry_a_changelog_of_its_own_version)
{
    TempDir root;
    dpkg_deb({"--extract", deb, root.path});
    RunResult changelog = run_program({GZIP_PROGRAM, "-dc", root.at("usr/share/doc/pithies/changelog.gz")});
    EXPECT_EQ(changelog.exit_code, 0) << changelog.err;
    // The closing bracket ends the version, so a heading for 1.20 would not pass for 1.2.
    const std::string heading = "pithies (" PROJECT_VERSION ") ";
    EXPECT_EQ(changelog.out.compare(0, heading.size(), heading), 0) << changelog.out;
}

TEST_F(DebianPackage, should_pass_lintian_without_an_error_or_a_warning)
{
    RunOptions options;
    // Allows lintian five minutes.
    options.timeout_ms = 300000;
    // --fail-on turns errors and warnings into a non-zero exit. Pedantic notes are printed but do
    // not affect it, which is why the tags below are searched for by name.
    RunResult checked = run_program({LINTIAN_PROGRAM, "--pedantic", "--info", "--fail-on", "error,warning", deb},
                                    options);
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    std::istringstream lines(checked.out);
    std::string line;
    // Goes through the lines again so that a failure names each error or warning by itself, not
    // just the whole output.
    while (std::getline(lines, line)) {
        EXPECT_NE(line.compare(0, 3, "E: "), 0) << line;
        EXPECT_NE(line.compare(0, 3, "W: "), 0) << line;
    }
    // The notes that the build and the package mend, where they apply.
    std::vector<std::string> mended = {"binary-has-unneeded-section", "extra-license-file"};
    // These tags are ruled out only when the build is marked as hardened; otherwise lintian may
    // well report them without failing the test.
    if (PACKAGE_HARDENED)
        mended.insert(mended.end(), {"hardening-no-bindnow", "hardening-no-relro", "hardening-no-pie"});
    if (PACKAGE_FORTIFIED)
        mended.push_back("hardening-no-fortify-functions");
    // The blank before the tag makes it match at the start of a word, as it stands in lintian's
    // lines after the package name.
    for (const std::string& tag : mended)
        EXPECT_EQ(checked.out.find(" " + tag), std::string::npos) << checked.out;
}

} // namespace
