// paudit's command line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audit/arguments.h"
#include "support/text_pieces.h"

namespace {

TEST(AuditArguments, should_take_the_first_argument_as_help_or_the_path_as_typed)
{
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        std::string path;
        bool version = false;
    };
    // A question mark asks for help when the first argument has at most two characters: "x?" does,
    // while "ab?" is a path. With no argument the path is PITHIES.DAT, but an empty argument stays
    // an empty path.
    const Case cases[] = {
        {{}, false, "PITHIES.DAT"},
        {{"?"}, true, ""},
        {{"?x"}, true, ""},
        {{"/?"}, true, ""},
        {{"-?"}, true, ""},
        {{"x?"}, true, ""},
        {{"x"}, false, "x"},
        {{""}, false, ""},
        {{"ab?"}, false, "ab?"},
        {{"data/my-file.dat", "?"}, false, "data/my-file.dat"},   // only the first counts
        {{"--help"}, true, ""},
        {{"--help", "data.dat"}, true, ""},
        {{"--version"}, false, "", true},
        {{"--version", "?"}, false, "", true},
        {{"data.dat", "--version"}, false, "data.dat"},
        {{"--verbose"}, false, "--verbose"},    // any other word is a path
        {{"--HELP"}, false, "--HELP"},
        {{"--version=x"}, false, "--version=x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings = {"paudit"};
        strings.insert(strings.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // argv points into the strings, so it is filled only once the vector has stopped growing;
        // a later insertion could move them and leave the pointers dangling.
        for (std::string& s : strings)
            argv.push_back(&s[0]);
        argv.push_back(nullptr);
        AuditArguments scanned = audit_scan_arguments(static_cast<int>(strings.size()), argv.data());
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(scanned.help, c.help) << label;
        EXPECT_EQ(scanned.version, c.version) << label;
        // The path in a help or version row is a filler, so it is not compared.
        if (!c.help && !c.version) {
            EXPECT_EQ(scanned.data_path, c.path) << label;
            if (!c.arguments.empty()) {
                // Both sides are pointers, so this holds only if the scan hands back argv[1]
                // itself and not a copy.
                EXPECT_EQ(scanned.data_path, argv[1]) << "where it stands";
            }
        }
    }
}

TEST(AuditArguments, should_keep_a_long_path_whole)
{
    // 1 + 100 * 12 + 8 = 1209 characters.
    std::string path = "/" + repeat("some-folder/", 100) + "file.dat";
    // Copied before the scan, so that a path cut or changed in place would show in the last
    // comparison.
    std::string expected = path;
    std::vector<char*> argv = {const_cast<char*>("paudit"), &path[0], nullptr};
    AuditArguments scanned = audit_scan_arguments(2, argv.data());
    EXPECT_EQ(scanned.data_path, &path[0]);
    EXPECT_EQ(std::string(scanned.data_path), expected);
}

} // namespace
