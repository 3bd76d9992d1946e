// psieve's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sieve/arguments.h"
#include "support/text_pieces.h"

namespace {

// Runs sieve_scan_arguments on one table of command lines and checks the help flag, the version
// flag and the path it returns. Each row becomes a main-style argument array with the program name
// in front. The rows pin down that only the first argument decides: a question mark among its
// first two characters asks for help, so "a?" does and "ab?" is a path.
TEST(SieveArguments, should_take_the_first_argument_as_a_help_request_or_the_path)
{
    std::string long_path = times(300, 'p') + "/" + times(200, 'q') + ".dat";
    struct Case {
        std::vector<std::string> arguments;
        bool help;
        std::string path;
        // Defaults to false, so only the --version rows spell it out.
        bool version = false;
    };
    const Case cases[] = {
        {{}, false, "pithies.dat"},
        {{"?"}, true, ""},
        {{"/?"}, true, ""},
        {{"-?"}, true, ""},
        {{"a?"}, true, ""},
        {{"??x"}, true, ""},
        {{"?data.dat"}, true, ""},
        {{"ab?"}, false, "ab?"},
        {{"data.dat", "?"}, false, "data.dat"},
        {{""}, false, ""},
        {{long_path}, false, long_path},
        {{"--help"}, true, ""},
        {{"--help", "data.dat"}, true, ""},
        {{"--version"}, false, "--version", true},
        {{"--version", "?"}, false, "--version", true},
        {{"data.dat", "--version"}, false, "data.dat"},
        {{"--verbose"}, false, "--verbose"},    // any other word is a name
        {{"--HELP"}, false, "--HELP"},
        {{"--help=x"}, false, "--help=x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings = c.arguments;
        strings.insert(strings.begin(), "psieve");
        std::vector<char*> argv;
        // data() gives writable characters that live in strings, which must not change while argv
        // is in use.
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        SieveArguments scanned = sieve_scan_arguments(static_cast<int>(strings.size()), argv.data());
        EXPECT_EQ(scanned.help, c.help) << testing::PrintToString(c.arguments);
        EXPECT_EQ(scanned.version, c.version) << testing::PrintToString(c.arguments);
        // With help asked for, the path is left unchecked.
        if (!c.help) {
            EXPECT_EQ(scanned.data_path, c.path) << testing::PrintToString(c.arguments);
        }
    }
}

} // namespace
