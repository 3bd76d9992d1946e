/*
 * Checks how the viewer reads its command line into an answer (show, help or version) and a
 * ViewerOptions, and how it names its default data file after the program. Each table of arguments
 * goes through scan(), which builds an argv, fills the options with known defaults and hands back
 * both results. An option that a case does not touch must therefore come back with its default.
 */
#include "viewer/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both results of one call. options.data_path points into storage owned by scan(), so it has to be
// read before the next scan() replaces the text.
struct Scan {
    ViewerAsked asked;
    ViewerOptions options;
};

Scan scan(std::vector<std::string> arguments)
{
    // Stands in for argv[0], so a case's own arguments start at index 1. It must come before the
    // pointers are taken, since inserting moves the strings.
    arguments.insert(arguments.begin(), "pithies");
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    // C ends argv with a null pointer that argc does not count: {"/T"} gives an argc of 2 and
    // three pointers.
    argv.push_back(nullptr);
    Scan result;
    result.options = ViewerOptions{false, false, 0, "default"};
    result.asked = viewer_scan_arguments(static_cast<int>(arguments.size()), argv.data(), &result.options);
    // The path points into arguments, which are about to go.
    static std::string kept;
    kept = result.options.data_path;
    result.options.data_path = kept.c_str();
    return result;
}

TEST(ViewerArguments, should_set_modes_colorset_and_path)
{
    struct Case {
        std::vector<std::string> arguments;
        bool all, text;
        int colorset;
        std::string path;
    };
    // The digit after C is one more than the index, so /C7 gives 6. /tmp/ has the letter of the
    // text option in second place, yet must be taken as a path and leave text mode off.
    const Case cases[] = {
        {{}, false, false, 0, "default"},
        {{"/text"}, false, true, 0, "default"},
        {{"-t"}, false, true, 0, "default"},
        {{"/T"}, false, true, 0, "default"},
        {{"/Txyz"}, false, true, 0, "default"},
        {{"-a"}, true, false, 0, "default"},
        {{"/All", "/T"}, true, true, 0, "default"},
        {{"/C1"}, false, false, 0, "default"},
        {{"/C7"}, false, false, 6, "default"},
        {{"-c3"}, false, false, 2, "default"},
        {{"/C12"}, false, false, 0, "default"},        // only the third character counts
        {{"/C3x"}, false, false, 2, "default"},
        {{"/C2", "/C5"}, false, false, 4, "default"},  // a later C replaces an earlier one
        {{"x?"}, false, false, 0, "x?"},
        {{"one.dat", "two.dat"}, false, false, 0, "two.dat"},
        {{"/T", "/home/me/quotes.dat"}, false, true, 0, "/home/me/quotes.dat"},   // a / path
        {{"/tmp/"}, false, false, 0, "/tmp/"},
        {{"", "/x"}, false, false, 0, "default"},      // an empty argument ends the scan
        {{"a.dat", "", "b.dat", "?"}, false, false, 0, "a.dat"},
        {{"/T", "", "/A"}, false, true, 0, "default"},
    };
    for (const Case& c : cases) {
        // Brackets keep empty arguments visible in a failure message: {"", "/x"} prints as [][/x].
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        Scan s = scan(c.arguments);
        ASSERT_EQ(s.asked, viewer_asked_show) << shown;
        EXPECT_EQ(s.options.all_mode, c.all) << shown;
        EXPECT_EQ(s.options.text_mode, c.text) << shown;
        EXPECT_EQ(s.options.colorset_index, c.colorset) << shown;
        EXPECT_EQ(std::string(s.options.data_path), c.path) << shown;
    }
}

TEST(ViewerArguments, should_ask_for_help_for_a_question_or_an_option_it_does_not_know)
{
    // /C0 and /C8 lie just outside the accepted digits 1 to 7. With --help ahead of --version the
    // answer is help; the version test has the opposite order.
    const std::vector<std::string> cases[] = {
        {"?"},  {"?abc"}, {"/?"}, {"-?"}, {"-x"}, {"/"},  {"-"},
        {"/C"}, {"/C0"},  {"/C8"}, {"/Cx"}, {"/T", "/Z"}, {"/?", "/T"}, {"-/x"},
        {"--help"}, {"/T", "--help", "--version"}, {"--verbose"}, {"--x"}, {"--"}, {"--HELP"}, {"--version=1"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const std::string& a : arguments)
            shown += "[" + a + "]";
        EXPECT_EQ(scan(arguments).asked, viewer_asked_help) << shown;
    }
}

TEST(ViewerArguments, should_ask_for_the_version_for_the_word_version_alone)
{
    const std::vector<std::string> cases[] = {
        {"--version"}, {"/T", "--version"}, {"data.dat", "--version", "?"}, {"--version", "--help"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const std::string& a : arguments)
            shown += "[" + a + "]";
        EXPECT_EQ(scan(arguments).asked, viewer_asked_version) << shown;
    }
    // After an empty argument nothing is looked at.
    EXPECT_EQ(scan({"", "--version"}).asked, viewer_asked_show);
}

TEST(DefaultDataPath, should_sit_beside_the_program)
{
    struct Case {
        const char* program;
        const char* data;
    };
    // An extension of exactly three letters is replaced by DAT; with two, four or none, .dat is
    // added to the whole name.
    const Case cases[] = {
        {"/usr/local/bin/pithies", "/usr/local/bin/pithies.dat"},
        {"/tools/PITHIES.EXE", "/tools/PITHIES.DAT"},
        {"/tools/other.exe", "/tools/other.DAT"},
        {"/a.b/pithies", "/a.b/pithies.dat"},          // the dot of a directory does not count
        {"/x/name.ab", "/x/name.ab.dat"},
        {"/x/name.abcd", "/x/name.abcd.dat"},
        {"/x/archive.tar.bin", "/x/archive.tar.DAT"},
        {"pithies", "pithies.dat"},
    };
    for (const Case& c : cases) {
        char out[64];
        viewer_default_data_path(c.program, out, sizeof out);
        EXPECT_STREQ(out, c.data) << c.program;
    }
}

} // namespace
