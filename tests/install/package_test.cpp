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

struct DebianPackage : testing::Test {
    static std::unique_ptr<TempDir> dir;
    static std::string deb;   // the package's path; empty if cpack made none
    static std::string cpack_output;

    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        RunResult made = run_program({CPACK_COMMAND, "-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake",
                                      "-B", dir->path});
        cpack_output = made.out + made.err;
        if (made.exit_code != 0)
            return;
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

    void SetUp() override { ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << cpack_output; }

    static RunResult dpkg_deb(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {DPKG_DEB_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        RunResult result = run_program(argv);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result;
    }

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

TEST_F(DebianPackage, should_hold_the_programs_the_data_file_and_compressed_manual_pages_under_usr)
{
    // dpkg-deb -c: mode, owner/group, size, date, time, path.
    std::map<std::string, std::string> modes;
    std::istringstream listing(dpkg_deb({"--contents", deb}).out);
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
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
        {"./usr/bin/pithies.dat", "-rw-r--r--"},
        {"./usr/share/", "drwxr-xr-x"},
        {"./usr/share/man/", "drwxr-xr-x"},
        {"./usr/share/man/man1/", "drwxr-xr-x"},
        {"./usr/share/man/man1/pithies.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/psieve.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/paudit.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/pimport.1.gz", "-rw-r--r--"},
    };
    EXPECT_EQ(modes, expected);
}

TEST_F(DebianPackage, should_name_itself_its_version_and_the_libraries_it_needs)
{
    EXPECT_EQ(field("Package"), "pithies");
    EXPECT_EQ(field("Version"), PROJECT_VERSION);
    EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
    EXPECT_NE(field("Description"), "");
    std::string depends = field("Depends");
    EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
}

TEST_F(DebianPackage, should_run_the_viewer_unpacked_with_its_data_file_beside_it)
{
    TempDir root;
    dpkg_deb({"--extract", deb, root.path});
    RunOptions options;
    options.env = faketime_env("2024-01-15 10:00:00");
    RunResult shown = run_program({root.at("usr/bin/pithies"), "/T"}, options);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out.compare(0, 22, "\nMonday's Thought...\n\n"), 0) << shown.out;
    EXPECT_EQ(read_file(root.at("usr/bin/pithies.dat")), read_file(SAMPLE_DATA));
}

TEST_F(DebianPackage, should_run_the_import_unpacked)
{
    TempDir root;
    dpkg_deb({"--extract", deb, root.path});
    RunOptions options;
    options.input = "one\n%\ntwo\n";
    RunResult imported = run_program({root.at("usr/bin/pimport")}, options);
    EXPECT_EQ(imported.exit_code, 0);
    EXPECT_EQ(imported.out, "one\r\ntwo\r\n");
    EXPECT_EQ(imported.err, "pimport: 2 entries read, 2 written, 0 rejected as too large for 80x25, 0 characters shown as ?\n");
}

} // namespace
