/*
 * Feeds word lists to import_scan_arguments and compares the result, the filled options and the
 * error text with what is expected. The tests go through parse(), which turns the words into an
 * argv and hands back a Parsed. The path pointers in its arguments lead into words that parse()
 * keeps in static storage, and the next call replaces them. A test therefore has to finish with
 * one result's paths before it parses again, while message and files are copies that stay good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/arguments.h"

namespace {

// The result of one scan, with message and files held as strings of their own so that they do not
// depend on the argv that was scanned.
struct Parsed {
    ImportArgumentsResult result;
    ImportArguments arguments;
    std::string message;
    std::vector<std::string> files;
};

// Takes the words without a program name, as a user would type them after it.
Parsed parse(std::vector<std::string> words)
{
    // Static, so that output_path, rejects_path and from can still be read after parse() has
    // returned.
    static std::vector<std::string> kept;   // getopt_long keeps pointers into argv
    kept = words;
    // This comes before any pointer is taken, because inserting at the front moves the strings.
    // The scan of options starts at index 1, so without a name here the first word would be
    // skipped.
    kept.insert(kept.begin(), "pimport");
    std::vector<char*> argv;
    for (std::string& w : kept)
        argv.push_back(&w[0]);
    // Ends the list as main's argv ends. The count passed below is kept.size(), which leaves this
    // null out.
    argv.push_back(nullptr);
    Parsed p;
    char message[import_arguments_message_size];
    p.result = import_scan_arguments(static_cast<int>(kept.size()), argv.data(), &p.arguments, message);
    // Copied whatever the result, so the scan has to leave a terminated string even when nothing
    // is wrong.
    p.message = message;
    if (p.result == import_arguments_run) {
        // Copied while argv still exists, since it is local and gone once parse() returns. For any
        // other result files stays empty.
        for (int i = 0; i < p.arguments.file_count; i++)
            p.files.push_back(p.arguments.files[i]);
    }
    return p;
}

TEST(ImportArguments, should_default_to_standard_streams_the_percent_sign_and_80_by_24)
{
    Parsed p = parse({});
    ASSERT_EQ(p.result, import_arguments_run);
    EXPECT_EQ(p.arguments.output_path, nullptr);
    EXPECT_EQ(p.arguments.rejects_path, nullptr);
    EXPECT_EQ(p.arguments.from, nullptr);
    EXPECT_EQ(p.arguments.encoding, encoding_utf8) << "every character kept";
    EXPECT_FALSE(p.arguments.encoding_given);
    EXPECT_EQ(p.arguments.delimiter, '%');
    EXPECT_EQ(p.arguments.reading, fortune_reading_found) << "each input read as its start shows";
    EXPECT_FALSE(p.arguments.quiet);
    EXPECT_EQ(p.arguments.width, 80);
    EXPECT_EQ(p.arguments.height, 24);
    EXPECT_TRUE(p.files.empty());
}

TEST(ImportArguments, should_take_every_option_in_its_short_and_long_forms_among_the_files)
{
    // Files and options are mixed on purpose: the files must come out in the order typed, and a
    // lone - counts as a file.
    Parsed p = parse({"a.txt", "-o", "out.dat", "--lines", "-d", "#", "--from=LATIN1", "-", "--screen=132x43",
                      "--rejects", "bad.txt", "-q", "b.txt"});
    ASSERT_EQ(p.result, import_arguments_run) << p.message;
    EXPECT_STREQ(p.arguments.output_path, "out.dat");
    EXPECT_STREQ(p.arguments.rejects_path, "bad.txt");
    EXPECT_STREQ(p.arguments.from, "LATIN1");
    EXPECT_EQ(p.arguments.delimiter, '#');
    EXPECT_EQ(p.arguments.reading, fortune_reading_lines);
    EXPECT_TRUE(p.arguments.quiet);
    EXPECT_EQ(p.arguments.width, 132);
    EXPECT_EQ(p.arguments.height, 43);
    EXPECT_EQ(p.files, (std::vector<std::string>{"a.txt", "-", "b.txt"}));

    // Replaces the words behind p, whose checks are done by now. 40X12 shows that a capital X is
    // taken and that the smallest size is still allowed.
    Parsed l = parse({"--output=x.dat", "--delimiter=@", "--quiet", "--screen", "40X12", "--", "-q"});
    ASSERT_EQ(l.result, import_arguments_run) << l.message;
    EXPECT_STREQ(l.arguments.output_path, "x.dat");
    EXPECT_EQ(l.arguments.delimiter, '@');
    EXPECT_EQ(l.arguments.width, 40);
    EXPECT_EQ(l.arguments.height, 12);
    EXPECT_EQ(l.files, std::vector<std::string>{"-q"}) << "after --, a file";
    // Short options may share a dash, the last one taking the next word as its value.
    EXPECT_EQ(parse({"-qo", "y.dat"}).arguments.output_path, std::string("y.dat"));
}

TEST(ImportArguments, should_take_the_names_of_utf8_and_code_page_437_in_any_case_for_the_encoding)
{
    struct Case {
        std::vector<std::string> words;
        Encoding encoding;
    };
    // Of two --encoding options the later wins, so cp437 followed by utf8 gives UTF-8. --enc works
    // as an unambiguous shortening.
    const Case cases[] = {
        {{"--encoding=utf-8"}, encoding_utf8},  {{"--encoding=UTF-8"}, encoding_utf8},
        {{"--encoding", "Utf8"}, encoding_utf8}, {{"--encoding=cp437"}, encoding_cp437},
        {{"--encoding=CP437"}, encoding_cp437}, {{"--encoding=ibm437"}, encoding_cp437},
        {{"--encoding=IBM437"}, encoding_cp437}, {{"--encoding=cp437", "--encoding=utf8"}, encoding_utf8},
        {{"--enc=cp437"}, encoding_cp437},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        ASSERT_EQ(p.result, import_arguments_run) << c.words[0] << ": " << p.message;
        EXPECT_EQ(p.arguments.encoding, c.encoding) << c.words[0];
        // Set even when the name given is the default one, which tells an explicit utf-8 from no
        // option at all.
        EXPECT_TRUE(p.arguments.encoding_given) << c.words[0];
    }
}

TEST(ImportArguments, should_answer_help_and_version)
{
    EXPECT_EQ(parse({"--help"}).result, import_arguments_help);
    // The scan stops at --version, so the invalid -x after it does not turn the answer into a
    // usage error.
    EXPECT_EQ(parse({"a", "--version", "-x"}).result, import_arguments_version);
    EXPECT_EQ(parse({"--he"}).result, import_arguments_help) << "a long option may be shortened";
}

TEST(ImportArguments, should_describe_each_usage_error)
{
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // The sizes sit just outside the limits: 39 is one below the least width, 11 one below the
    // least height, 256 one above the greatest width. A sign or trailing text is refused too. The
    // bytes C2 A7 are one character in UTF-8 but not ASCII, and cp4370 shows that a name must
    // match whole, not just begin with cp437. An empty --from reads the same in the message
    // whether it was typed as one word or two.
    const Case cases[] = {
        {{"-x"}, "invalid option -- 'x'"},
        {{"--frob"}, "unrecognized option '--frob'"},
        {{"--lines=yes"}, "option '--lines=yes' doesn't allow an argument"},
        {{"-o"}, "option requires an argument -- 'o'"},
        {{"--rejects"}, "option '--rejects' requires an argument"},
        {{"-d", "%%"}, "the delimiter must be one printable ASCII character, not '%%'"},
        {{"-d", " "}, "the delimiter must be one printable ASCII character, not ' '"},
        {{"-d", "\xC2\xA7"}, "the delimiter must be one printable ASCII character, not '\xC2\xA7'"},
        {{"--screen=39x25"}, "invalid screen size '39x25': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"--screen=80x11"}, "invalid screen size '80x11': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"--screen=256x25"}, "invalid screen size '256x25': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"--screen=80"}, "invalid screen size '80': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"--screen=80x25x"}, "invalid screen size '80x25x': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"--screen=+80x25"}, "invalid screen size '+80x25': give WIDTHxHEIGHT, from 40x12 to 255x255"},
        {{"-o", ""}, "an output file name cannot be empty"},
        {{"--from="}, "'--from=' names no character set: give one that iconv -l lists"},
        {{"--from", ""}, "'--from=' names no character set: give one that iconv -l lists"},
        {{"--from=//TRANSLIT"}, "'--from=//TRANSLIT' names no character set: give one that iconv -l lists"},
        {{"--encoding=latin1"}, "unknown encoding 'latin1' for the data file: give utf-8 or cp437"},
        {{"--encoding=utf-16"}, "unknown encoding 'utf-16' for the data file: give utf-8 or cp437"},
        {{"--encoding=cp4370"}, "unknown encoding 'cp4370' for the data file: give utf-8 or cp437"},
        {{"--encoding="}, "unknown encoding '' for the data file: give utf-8 or cp437"},
        {{"--encoding"}, "option '--encoding' requires an argument"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        EXPECT_EQ(p.result, import_arguments_wrong) << c.message;
        EXPECT_EQ(p.message, c.message);
    }
}

} // namespace
