// The import tool as a user runs it, with no terminal: fixtures in a
// folder of their own, the data file on standard output or in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// The single byte that code page 437 data files hold for a bar in an entry's text. The | itself
// means a line break there, so a literal bar has to come out as something else: "|bars|" read from
// a fortune file is expected as this byte, "bars", and this byte again.
const std::string box = "\xB3";

// after_rejected: what the summary says after the rejected entries (the
// oversized ones, the pointer to --rejects).
std::string summary(int read, int written, int rejected, int no_form, const char* screen = "80x24",
                    const std::string& after_rejected = "")
{
    // The tests compare standard error whole, so this is the one place that fixes the summary's
    // wording. Only the first and last counts have a noun that changes, and zero takes the plural:
    // summary(1, 1, 0, 1) gives "1 entry read, 1 written, 0 rejected as too large for 80x24, 1
    // character shown as ?".
    return "pimport: " + std::to_string(read) + (read == 1 ? " entry" : " entries") + " read, " +
           std::to_string(written) + " written, " + std::to_string(rejected) + " rejected as too large for " +
           screen + after_rejected + ", " + std::to_string(no_form) + (no_form == 1 ? " character" : " characters") +
           " shown as ?\n";
}

// Passed at the end of after_rejected when entries were dropped for their length and the run had
// no --rejects. With --rejects given, the same summary is expected without it.
const std::string keeps_them = " (--rejects=FILE keeps them)";

// Expected after usage errors, which exit with 2. Exit code 2 does not imply it, though: the
// refusals to append to a data file on standard output end with a command to run instead, and have
// no such line.
const std::string hint = "Try 'pimport --help' for more information.\n";

// count short display lines' worth of lines, as a fortune entry.
std::string tall_entry(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Googletest makes a new fixture object for each test, so a test may change binary, unprivileged
// or encoding without touching the next one. Runs go through run() or run_with() to run_program()
// with the fixture's folder as the working directory, which is why tests can pass bare file names
// and see the same bare names in the messages.
struct PimportTest : testing::Test {
    TempDir dir;
    // The permission test points this at a copy that another user may run; run_with() reads it at
    // each call, so the change takes effect from the next run.
    std::string binary = PIMPORT_BINARY;
    bool unprivileged = false;   // as nobody when the tests run as root
    // Given before the test's own arguments: these tests hold the code
    // page 437 data files of --encoding=cp437, byte for byte those the
    // tool wrote before it wrote UTF-8. Empty for the tool's default.
    std::string encoding = "--encoding=cp437";

    // For the usual case of text on standard input and a few environment settings. It goes through
    // run_with(), so the encoding option and the checks for a timeout or a signal apply here too.
    RunResult run(std::vector<std::string> arguments, const std::string& input = "",
                  const std::vector<std::string>& env = {})
    {
        RunOptions options;
        options.input = input;
        options.env = env;
        return run_with(arguments, options);
    }

    // The same with options of the test's own (standard output to a file,
    // say); the folder and the user are the fixture's.
    RunResult run_with(std::vector<std::string> arguments, RunOptions options)
    {
        // Both inserts are at the front, so their order matters: the encoding goes in first and
        // the program then lands before it. {"-q", "quotes"} becomes the binary, --encoding=cp437,
        // -q, quotes. Swapped, the option would stand where the program's path belongs.
        if (!encoding.empty())
            arguments.insert(arguments.begin(), encoding);
        arguments.insert(arguments.begin(), binary);
        // These two are set last and replace whatever the caller put in options; a test that wants
        // another user changes the fixture's member instead.
        options.directory = dir.path;
        options.unprivileged = unprivileged;
        RunResult result = run_program(arguments, options);
        // Checked for every run, so a tool that hangs or crashes fails the test even where the
        // test looks at output alone. They are EXPECT and not ASSERT because a fatal assertion
        // returns with no value, which does not compile in a function that returns a RunResult.
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        return result;
    }

    std::string file(const std::string& name) const { return read_file(dir.at(name)); }

    // Tests compare this whole set with the names they expect, so a file left over fails them just
    // as a missing one does. A new fixture file must therefore be added to the expected sets of
    // its test.
    std::set<std::string> names() const { return names_in(dir.path); }

    mode_t mode_of(const std::string& name) const
    {
        struct stat st;
        EXPECT_EQ(stat(dir.at(name).c_str(), &st), 0) << name;
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky: a regular file's 0100640 becomes 0640, which can be compared with the mode given
        // to chmod.
        return st.st_mode & 07777;
    }

    // The path of quotes.dat as the messages name it: in the folder's
    // real path.
    std::string real_quotes() const
    {
        // With a null buffer realpath allocates the result, hence the free below, which accepts
        // null as well. The folder is resolved and not quotes.dat itself, so this can be called
        // before that file exists, as both callers do.
        char* real = realpath(dir.path.c_str(), nullptr);
        EXPECT_NE(real, nullptr);
        std::string quotes = std::string(real ? real : "") + "/quotes.dat";
        std::free(real);
        return quotes;
    }

    // A run, after -q, with standard output adding to quotes.dat, which
    // holds stored before it.
    struct AppendCase {
        std::vector<std::string> arguments;
        std::string stored;
        int exit_code;
        std::string after;    // quotes.dat afterwards
        // The whole of standard error for the row, empty when the run should say nothing.
        std::string message;
    };

    // Each row writes quotes.dat afresh, so rows do not depend on each other or on their order.
    // The result is read from the file, since standard output goes there and not to the test.
    void expect_appending(const std::vector<AppendCase>& cases)
    {
        for (const AppendCase& c : cases) {
            dir.write("quotes.dat", c.stored);
            RunOptions appending;
            appending.stdout_path = dir.at("quotes.dat");
            appending.stdout_append = true;
            // Quiet drops the summary, so standard error holds just the notes and refusals that a
            // row spells out. The note about adding in code page 437 is expected in spite of it.
            std::vector<std::string> arguments = {"-q"};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            RunResult r = run_with(arguments, appending);
            std::string row = testing::PrintToString(c.arguments) + " onto " + testing::PrintToString(c.stored);
            EXPECT_EQ(r.exit_code, c.exit_code) << row;
            EXPECT_EQ(file("quotes.dat"), c.after) << row;
            EXPECT_EQ(r.err, c.message) << row;
        }
    }
};

TEST_F(PimportTest, should_write_a_data_file_of_fortune_entries_in_code_page_437)
{
    // Six stretches between delimiters but four entries: the one of blank lines and the one of
    // spaces are not even counted as read, and the %% line is dropped from the entry it stands in.
    // The last entry counts without a delimiter or line end after it.
    dir.write("quotes", "A day for firm decisions!\n%\n"
                        "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x94 yes\xE2\x80\xA6\n\t-- Someone\n%\n"
                        "|bars|\r\n%%a comment\n%\n\n\n%\n   \n%\n"
                        "last, with no delimiter");
    RunResult r = run({"quotes"});
    EXPECT_EQ(r.exit_code, 0);
    // What code page 437 lacks is spelled with plain characters where there is a likeness: curly
    // quotes become ", the dash -- and the ellipsis three dots. These are not counted as shown as
    // ?, so the last count stays 0. The tab at the start of a line becomes eight spaces.
    EXPECT_EQ(r.out, "A day for firm decisions!\r\n"
                     "caf\x82 \"ok\" -- yes...|        -- Someone\r\n" +
                         box + "bars" + box + "\r\n"
                         "last, with no delimiter\r\n");
    EXPECT_EQ(r.err, summary(4, 4, 0, 0));
}

TEST_F(PimportTest, should_take_one_entry_a_line_with_bars_as_line_breaks)
{
    // In this mode | is already the line break and passes through, while the broken bar U+00A6 is
    // text and becomes the box byte. The empty line and the line of spaces make no entry, and a
    // line that starts with % is ordinary text.
    RunResult r = run({"--lines", "-q"}, "first|second\r\n\n   \nthird \xC2\xA6 fourth\n% kept\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "first|second\r\nthird " + box + " fourth\r\n% kept\r\n");
    EXPECT_EQ(r.err, "") << "--quiet leaves out the summary";
}

TEST_F(PimportTest, should_read_standard_input_for_no_file_and_for_dash_once)
{
    RunResult none = run({}, "from standard input\n");
    EXPECT_EQ(none.out, "from standard input\r\n");
    dir.write("a", "from a\n");
    // Order follows the first mention: a, then standard input. The repeats add nothing, so the
    // summary counts two entries and not four.
    RunResult dash = run({"a", "-", "-", "a"}, "from standard input\n");
    EXPECT_EQ(dash.exit_code, 0);
    EXPECT_EQ(dash.out, "from a\r\nfrom standard input\r\n");
    EXPECT_EQ(dash.err, summary(2, 2, 0, 0));
}

TEST_F(PimportTest, should_wrap_long_lines_and_reject_entries_too_tall_for_the_screen)
{
    // The expected breaks pin the usable width at 40 columns. The first piece has 31 characters
    // and the next word would make 33; the second has 29 and "columns." would make 38. So 31 must
    // fit and 33 must not.
    std::string long_line = "This line is rather longer than a window on a screen of forty columns.\n";
    // Four lines is the most that fits 40x12, so tall_entry(4) and tall_entry(5) stand on either
    // side of the limit. The wrapped long line takes three and fits as well, which leaves two
    // entries written and two rejected.
    dir.write("mixed", long_line + "%\n" + tall_entry(4) + "%\n" + tall_entry(5) + "%\n" + tall_entry(18));
    RunResult r = run({"--screen=40x12", "--rejects=rejected", "mixed"});
    EXPECT_EQ(r.exit_code, 0) << "rejected entries count as imported";
    EXPECT_EQ(r.out, "This line is rather longer than|a window on a screen of forty|columns.\r\n"
                     "line 0|line 1|line 2|line 3\r\n");
    EXPECT_EQ(r.err, summary(4, 2, 2, 0, "40x12"));
    // The last entry had no delimiter in the input, yet the rejects hold one after it, so that
    // more can follow and the file reads back entry by entry.
    EXPECT_EQ(file("rejected"), tall_entry(5) + "%\n" + tall_entry(18) + "%\n");

    RunResult wide = run({"--screen=255x255", "mixed"});
    EXPECT_EQ(wide.err, summary(4, 4, 0, 0, "255x255"));
}

// Linux terminals open at 80 x 24: 16 display lines there, where
// 80 x 25 has 17.
TEST_F(PimportTest, should_fit_the_terminal_linux_opens_unless_told_another_screen_and_name_it)
{
    // One entry at the default screen's limit and one a line past it. A single extra row, 80x25,
    // is then enough for both, so the two runs show that the limit moves with the height by one
    // line.
    dir.write("tall", tall_entry(16) + "%\n" + tall_entry(17));
    RunResult r = run({"--rejects=rejected", "tall"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "line 0|line 1|line 2|line 3|line 4|line 5|line 6|line 7|line 8|line 9|line 10|line 11|"
                     "line 12|line 13|line 14|line 15\r\n");
    EXPECT_EQ(file("rejected"), tall_entry(17) + "%\n");
    EXPECT_EQ(r.err, summary(2, 1, 1, 0, "80x24"));

    RunResult taller = run({"--screen=80x25", "tall"});
    EXPECT_EQ(taller.err, summary(2, 2, 0, 0, "80x25"));
}

TEST_F(PimportTest, should_refill_prose_and_keep_the_lines_of_verse)
{
    // In the first entry the line end after "dirt" disappears and the text is broken anew: 69
    // characters fit and "dirt" would make 74. In the verse the short lines keep their ends, and
    // just the long one is broken, at 70 characters where "it" would make 73.
    dir.write("prose", "You can do very well in speculation where land or anything to do with dirt\n"
                       "is concerned.\n%\n"
                       "Roses are red,\nViolets are blue,\n"
                       "this line of the verse goes on and on well past the edge of the screen it is on\n"
                       "and so do you.\n");
    RunResult r = run({"-q", "prose"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "You can do very well in speculation where land or anything to do with|dirt is concerned.\r\n"
                     "Roses are red,|Violets are blue,|"
                     "this line of the verse goes on and on well past the edge of the screen|it is on|"
                     "and so do you.\r\n");
}

TEST_F(PimportTest, should_write_the_rejected_entries_as_they_were_read)
{
    // Twenty lines are past the 16 that fit. The byte E9 makes the entries invalid as UTF-8, and
    // the tabs and CRs would show if the rejects were written from converted text instead of the
    // bytes read.
    std::string tall_dos;
    for (int i = 0; i < 20; i++)
        tall_dos += "caf\xE9\t" + std::to_string(i) + "\r\n";
    // Cutting two characters takes off the final CR LF, so the last entry ends at the end of the
    // file. The rejects are expected to supply a bare line feed there before the delimiter, and to
    // write the delimiter line itself with a bare line feed although the input had CR LF.
    dir.write("dos", "fits\r\n#\r\n" + tall_dos + "#\r\n" + tall_dos.substr(0, tall_dos.size() - 2));
    RunResult r = run({"-d", "#", "--rejects", "rejected", "-o", "out.dat", "dos"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(file("out.dat"), "fits\r\n");
    EXPECT_EQ(file("rejected"), tall_dos + "#\n" + tall_dos.substr(0, tall_dos.size() - 2) + "\n#\n")
        << "bytes, CRs and line ends as read, each entry ended by the delimiter";
    EXPECT_EQ(r.err, "pimport: dos: 2 entries not valid UTF-8, read as Windows-1252\n" + summary(3, 1, 2, 0));

    // Eighteen pieces are two more than fit. An entry read one a line goes to the rejects as its
    // line, with the bars still in it and no delimiter line after it.
    RunResult lines = run({"--lines", "--rejects=-", "-o", "lines.dat"}, "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18\nok\n");
    EXPECT_EQ(lines.out, "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18\n")
        << "the rejects on standard output, one a line as read";
    EXPECT_EQ(file("lines.dat"), "ok\r\n");
}

// A file with no delimiter is one endless entry: it is counted and
// copied to the rejects as it streams, and what follows is imported.
TEST_F(PimportTest, should_reject_an_endless_entry_and_import_the_rest)
{
    std::string endless;
    // 3 MiB is 48 times the 64 KiB that an entry may have, so the tool must go on past its limit
    // for a long way before the input ends.
    while (endless.size() < 3 * 1024 * 1024)
        endless += "and on and on and on ";
    dir.write("endless", endless);
    dir.write("after", "after it\n");
    RunResult r = run({"--rejects=rejected", "endless", "after"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "after it\r\n");
    // The rejected count is 0 here: an entry over the length limit is told in the phrase after it.
    // Read is still 2, as the endless entry counts as one read.
    EXPECT_EQ(r.err, summary(2, 1, 0, 0, "80x24", ", 1 entry longer than 64 KiB as read"))
        << "counted apart from the entries too large for the screen";
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 3 MiB. The line
    // end before the delimiter is added, since the input had none.
    EXPECT_TRUE(file("rejected") == endless + "\n%\n") << "the endless entry whole in the rejects";

    // The second mention of endless is not read again, so the counts are those of the run above.
    // What differs is the pointer to --rejects, shown as this run has no such file.
    RunResult unkept = run({"endless", "after", "endless"});
    EXPECT_EQ(unkept.err, summary(2, 1, 0, 0, "80x24", ", 1 entry longer than 64 KiB as read" + keeps_them));
}

TEST_F(PimportTest, should_read_windows_1252_where_an_entry_is_not_utf8_and_a_named_character_set)
{
    // The choice is made for each entry and not for the file: the first is valid UTF-8 and is read
    // so, the other two are not and are read as Windows-1252. Reading the whole file one way would
    // garble one or the other.
    dir.write("mixed", "caf\xC3\xA9\n%\nna\xEFve \x93quoted\x94\n%\n\xE9t\xE9\n%\n");
    RunResult r = run({"mixed"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "caf\x82\r\nna\x8Bve \"quoted\"\r\n\x82t\x82\r\n");
    EXPECT_EQ(r.err, "pimport: mixed: 2 entries not valid UTF-8, read as Windows-1252\n" + summary(3, 3, 0, 0));

    std::string utf16 = "\xFF\xFE";
    // Each character is followed by a zero byte, which is UTF-16 in little-endian order for code
    // points below 256. The zero is appended as a character because a string literal of it would
    // count as empty. FF FE in front is the mark that tells UTF-16 its byte order, and it must not
    // come out in the entry.
    for (char c : std::string("caf\xE9\n%\nok\n"))
        utf16 += std::string(1, c) + '\0';
    dir.write("utf16", utf16);
    RunResult from = run({"--from=UTF-16", "utf16"});
    EXPECT_EQ(from.exit_code, 0);
    EXPECT_EQ(from.out, "caf\x82\r\nok\r\n");
    EXPECT_EQ(from.err, summary(2, 2, 0, 0));

    dir.write("ascii", "caf\xE9\n");
    // Naming a character set turns off the fall back to Windows-1252. The byte E9 would have been
    // an accented e there; with ASCII named it is an invalid byte, noted as such and counted as
    // one character shown as ?.
    RunResult strict = run({"--from=ASCII", "ascii"});
    EXPECT_EQ(strict.out, "caf?\r\n");
    EXPECT_EQ(strict.err, "pimport: ascii: 1 byte not valid ASCII, shown as ?\n" + summary(1, 1, 0, 1));
}

TEST_F(PimportTest, should_count_the_characters_with_no_form_in_code_page_437)
{
    // Three characters outside code page 437, of which two count: the third is spelled ":)". The
    // question mark that is in the input itself is not counted either, so the summary says 2
    // although three ? are written.
    RunResult r = run({}, "\xCF\x89 and \xF0\x9F\x98\x80 and \xE2\x98\xBA?\n");
    EXPECT_EQ(r.out, "? and ? and :)?\r\n");
    EXPECT_EQ(r.err, summary(1, 1, 0, 2));
}

TEST_F(PimportTest, should_give_the_same_data_file_in_every_locale)
{
    const std::string input = "\xE2\x98\xBA \xC2\xA6 \xCF\x89 e\xCC\x81 \xE2\x80\x9C\xE2\x82\xAC\xE2\x80\x9D\n";
    RunResult base = run({}, input, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(base.out, ":) " + box + " ? e \"EUR\"\r\n");
    // The empty settings clear what the test's own environment may hold, since an empty locale
    // variable counts as unset. Without that, a LC_ALL from outside would override LANG=C and that
    // round would test nothing new.
    for (const char* env : {"LC_ALL=C", "LC_ALL=POSIX", "LC_ALL=de_DE.UTF-8", "LANG=C"}) {
        RunResult other = run({}, input, {"LC_ALL=", "LANG=", "LC_CTYPE=", env});
        EXPECT_EQ(other.out, base.out) << env;
    }
}

TEST_F(PimportTest, should_skip_a_binary_file_and_read_a_file_named_twice_once)
{
    dir.write("quotes", "one\n%\ntwo\n");
    // The length is given because the bytes begin with a zero: built from the literal alone the
    // string would be empty, and the file would no longer be binary.
    dir.write("quotes.dat", std::string("\0\0\0\x02\0\0\0\x02", 8) + "%");
    // A symbolic link, a hard link and the spelling ./quotes all lead to the same file. Comparing
    // paths would not catch the hard link, so the tool has to tell files apart by what they are on
    // disk.
    ASSERT_EQ(symlink("quotes", dir.at("quotes.u8").c_str()), 0);
    ASSERT_EQ(link(dir.at("quotes").c_str(), dir.at("hard").c_str()), 0);
    RunResult r = run({"quotes", "quotes.dat", "quotes.u8", "hard", "./quotes"});
    EXPECT_EQ(r.exit_code, 0) << "a skipped binary is not an error";
    EXPECT_EQ(r.out, "one\r\ntwo\r\n");
    EXPECT_EQ(r.err, "pimport: quotes.dat: binary file, skipped\n" + summary(2, 2, 0, 0));
}

// Every input is read, so that every problem is told at once, but the
// data file is not replaced by one that lacks an input.
TEST_F(PimportTest, should_name_each_file_it_cannot_read_and_leave_the_output_as_it_was)
{
    dir.write("good", "good\n");
    dir.write("out.dat", "old\r\n");
    mkdir(dir.at("folder").c_str(), 0755);
    ASSERT_EQ(symlink("nowhere", dir.at("folder/dangling").c_str()), 0);
    // The dangling link inside the folder is reported and counted like the missing file named
    // outright, hence two inputs. The good entry is still read and shows in the summary, while the
    // closing line says that the output was not replaced.
    RunResult r = run({"missing", "good", "folder", "-o", "out.dat"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "pimport: missing: No such file or directory\n"
                     "pimport: folder/dangling: No such file or directory\n" +
                         summary(1, 1, 0, 0) + "pimport: out.dat left as it was: 2 inputs could not be read\n");
    EXPECT_EQ(file("out.dat"), "old\r\n");
    EXPECT_EQ(names(), (std::set<std::string>{"good", "folder", "out.dat"})) << "no temporary file left";

    // The last message tells the outputs apart by whether they existed: new.dat and rejects are
    // "not made" here, while in the next run out.dat is "left as it was" and only rejects is not
    // made.
    RunResult both = run({"-o", "new.dat", "--rejects=rejects", "good", "missing"});
    EXPECT_EQ(both.exit_code, 1);
    EXPECT_EQ(both.err, "pimport: missing: No such file or directory\n" + summary(1, 1, 0, 0) +
                            "pimport: new.dat and rejects not made: 1 input could not be read\n");
    EXPECT_EQ(names(), (std::set<std::string>{"good", "folder", "out.dat"}));
    RunResult one_new = run({"-q", "-o", "out.dat", "--rejects=rejects", "good", "missing"});
    EXPECT_EQ(one_new.err, "pimport: missing: No such file or directory\n"
                           "pimport: out.dat left as it was and rejects not made: 1 input could not be read\n");
    EXPECT_EQ(names(), (std::set<std::string>{"good", "folder", "out.dat"}));

    // Standard output cannot be taken back, so there is no closing line about an output left
    // alone; the exit code still says that an input failed.
    RunResult streamed = run({"-q", "good", "missing"});
    EXPECT_EQ(streamed.exit_code, 1);
    EXPECT_EQ(streamed.out, "good\r\n") << "what went to standard output stays written";
    EXPECT_EQ(streamed.err, "pimport: missing: No such file or directory\n");
}

// Root reads and writes every file, so there the tool runs as the user
// nobody: from a copy of it that user may run, in a folder that user
// owns.
TEST_F(PimportTest, should_name_a_file_it_has_no_permission_to_read_or_replace)
{
    // The copy sits in a folder of its own, apart from the fixtures, so it cannot be taken for one
    // of the test's files.
    TempDir tools;
    binary = program_copy(tools.path, PIMPORT_BINARY);
    unprivileged = true;
    dir.write("secret", "secret\n");
    mkdir(dir.at("locked").c_str(), 0755);
    dir.write("locked/quotes.dat", "old\r\n");
    // Ownership is handed over after the fixtures are written and before the modes below are set.
    // A file still owned by root would be refused for its owner and not for its mode.
    hand_to_run_user(dir.path);

    chmod(dir.at("secret").c_str(), 0);
    RunResult r = run({"secret"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "pimport: secret: Permission denied\npimport: no entry written: 1 input could not be read\n");

    // Replacing a file needs a new one beside it, so the folder's mode decides here and not that
    // of quotes.dat. The mode is put back before the checks, as its owner could not remove the
    // folder's contents without write permission.
    chmod(dir.at("locked").c_str(), 0555);
    RunResult locked = run({"-o", "locked/quotes.dat"}, "new\n");
    chmod(dir.at("locked").c_str(), 0755);
    EXPECT_EQ(locked.exit_code, 1);
    EXPECT_EQ(locked.err, "pimport: locked/quotes.dat: cannot make a temporary file in its folder: Permission denied\n");
    EXPECT_EQ(file("locked/quotes.dat"), "old\r\n");
}

// The data file may be an input (it is replaced only once complete);
// the rejects may not, and neither may an output written in place.
TEST_F(PimportTest, should_refuse_an_output_that_is_also_an_input_before_reading_anything)
{
    dir.write("quotes", "one\n");
    dir.write("other", "other\n");
    ASSERT_EQ(symlink("quotes", dir.at("link").c_str()), 0);
    // Opening a FIFO for reading waits for a writer, and here there is none. If the refusal came
    // after the tool began to read, the run would hang and fail as timed out.
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message names the input and then, in brackets, the output as it was given, so a link
    // shows up as the output and its target as the input. The row with ./out.dat must see two
    // spellings as one file although that file does not exist yet.
    const Case cases[] = {
        {{"-o", "fifo", "other", "fifo"}, "pimport: fifo: the input is also an output (fifo)\n"},
        {{"--rejects=quotes", "-o", "out.dat", "quotes"}, "pimport: quotes: the input is also an output (quotes)\n"},
        {{"--rejects=link", "-o", "out.dat", "other", "quotes"}, "pimport: quotes: the input is also an output (link)\n"},
        {{"-o", "out.dat", "--rejects=./out.dat", "other"},
         "pimport: out.dat: the data file and the rejects would be the same file\n"},
        {{"--rejects=-", "other"}, "pimport: the data file and the rejects cannot both go to standard output\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.arguments);
        EXPECT_EQ(r.exit_code, 2) << c.message;
        EXPECT_EQ(r.err, c.message + hint);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file("quotes"), "one\n");
        // The set has no out.dat: a refused run must not have created its output before finding
        // the clash.
        EXPECT_EQ(names(), (std::set<std::string>{"quotes", "other", "link", "fifo"})) << c.message;
    }
}

TEST_F(PimportTest, should_report_usage_errors_and_show_help_and_version)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The input text given to these runs must not come out: every row is refused for its arguments
    // alone. 30x20 fails for its width, which is under the least of 40.
    const Case cases[] = {
        {{"-x"}, "pimport: invalid option -- 'x'\n"},
        {{"--screen=30x20"}, "pimport: invalid screen size '30x20': give WIDTHxHEIGHT, from 40x12 to 255x255\n"},
        {{"--from=NO-SUCH-SET"}, "pimport: unknown character set 'NO-SUCH-SET'\n"},
        {{"-d"}, "pimport: option requires an argument -- 'd'\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.arguments, "never read\n");
        EXPECT_EQ(r.exit_code, 2) << c.message;
        EXPECT_EQ(r.err, c.message + hint);
        EXPECT_EQ(r.out, "");
    }
    RunResult help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // With position 0, rfind can match only at the very start, so a result of 0 means that the
    // help begins with this line.
    EXPECT_EQ(help.out.rfind("Usage: pimport [OPTION]... [FILE]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--rejects=FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    RunResult version = run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string("pimport (pithies) ") + PROJECT_VERSION + "\n");
}

TEST_F(PimportTest, should_replace_the_output_file_whole_keeping_its_mode_and_links)
{
    // With a temporary file that has no name, and with a named one.
    for (const std::vector<std::string>& env : {std::vector<std::string>{}, no_unnamed_files_env()}) {
        TempDir fresh_dir;   // each round in a folder of its own
        // The swap makes the new folder the fixture's own, so run(), file() and names() all work
        // in it, and leaves the previous one with fresh_dir, which goes out of scope as the round
        // ends. The second round thus meets no files from the first.
        dir.path.swap(fresh_dir.path);
        dir.write("quotes", "one\n%\ntwo\n");
        dir.write("old.dat", "old\r\n");
        // 0640 differs from what a new file gets under the common umask of 022, which is 0644, so
        // an output that was made anew without copying the mode would be noticed.
        chmod(dir.at("old.dat").c_str(), 0640);
        ASSERT_EQ(symlink("old.dat", dir.at("link.dat").c_str()), 0);
        RunResult r = run({"-o", "link.dat", "quotes"}, "", env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(file("old.dat"), "one\r\ntwo\r\n");
        EXPECT_EQ(mode_of("old.dat"), 0640u);
        struct stat st;
        // lstat looks at the link itself, where stat would follow it. An output that replaced the
        // link with a plain file would still pass the check of its contents, so this is what shows
        // that the link survived.
        ASSERT_EQ(lstat(dir.at("link.dat").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still points at the file";

        RunResult fresh = run({"-o", "new.dat", "quotes"}, "", env);
        EXPECT_EQ(fresh.exit_code, 0);
        // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the new file should have 0666 & ~022, which is 0644.
        mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(mode_of("new.dat"), 0666u & ~mask);

        // A link to where nothing is yet makes the file it points at.
        ASSERT_EQ(symlink("made/by/link.dat", dir.at("dangling").c_str()), 0);
        // Folders on the way are made by the test, after the link; just the last name, link.dat,
        // is left for the tool to create through it.
        ASSERT_EQ(mkdir(dir.at("made").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.at("made/by").c_str(), 0755), 0);
        RunResult through = run({"-o", "dangling", "quotes"}, "", env);
        EXPECT_EQ(through.exit_code, 0) << through.err;
        EXPECT_EQ(file("made/by/link.dat"), "one\r\ntwo\r\n");
        ASSERT_EQ(lstat(dir.at("dangling").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is left a link";
        EXPECT_EQ(names_in(dir.at("made/by")), std::set<std::string>{"link.dat"}) << "no temporary file left";
        EXPECT_EQ(names(), (std::set<std::string>{"quotes", "old.dat", "link.dat", "new.dat", "dangling", "made"}))
            << "no temporary file left";

        RunResult device = run({"-o", "/dev/null", "quotes"}, "", env);
        EXPECT_EQ(device.exit_code, 0) << "a device is written as it is";
    }
}

// A failure part-way leaves the output file as it was and no temporary
// file beside it.
TEST_F(PimportTest, should_leave_the_output_as_it_was_when_a_read_or_write_fails_part_way)
{
    // The entries make 268,890 bytes of input and 248,890 bytes of data file, so both are well
    // past the figures given in the cases below, and the failures come with part of the work done.
    // A smaller file could finish before the failure is reached.
    std::string many;
    for (int i = 0; i < 20000; i++)
        many += "entry " + std::to_string(i) + "\n%\n";
    dir.write("many", many);
    struct Case {
        std::vector<std::string> env;
        std::string message;
    };
    // The temporary file has no name where the file system allows it
    // (/proc shows it "(deleted)"), a hidden one beside the file elsewhere.
    const std::vector<std::string> named = no_unnamed_files_env();
    // The same three failures for both kinds of temporary file: a read that fails, a write that
    // fails late and a write that fails from the start. The text passed to write_failure_env()
    // picks the file by its name, so it must change with the kind: " (deleted)" for one with no
    // name, "/.pimport-" for a named one.
    const Case cases[] = {
        {read_failure_env("/many", 100000), "pimport: many: read error: Input/output error\n"},
        {write_failure_env(" (deleted)", 70000), "pimport: out.dat: write error: No space left on device\n"},
        {write_failure_env(" (deleted)", 0), "pimport: out.dat: write error: No space left on device\n"},
        {preloading_both(read_failure_env("/many", 100000), named), "pimport: many: read error: Input/output error\n"},
        {preloading_both(write_failure_env("/.pimport-", 70000), named),
         "pimport: out.dat: write error: No space left on device\n"},
        {preloading_both(write_failure_env("/.pimport-", 0), named),
         "pimport: out.dat: write error: No space left on device\n"},
    };
    for (const Case& c : cases) {
        // Written again for each case, so that a case that wrongly changed it cannot affect the
        // next one.
        dir.write("out.dat", "old\r\n");
        RunResult r = run({"-o", "out.dat", "--rejects=rejects", "many"}, "", c.env);
        EXPECT_EQ(r.exit_code, 1) << c.message;
        // The error is the whole of standard error: after a failure part-way no summary is
        // printed, although -q is not given.
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(file("out.dat"), "old\r\n");
        EXPECT_EQ(names(), (std::set<std::string>{"many", "out.dat"})) << c.message;
    }
    // A device is written in place, with no temporary file. /dev/full refuses writes by itself, so
    // this case needs nothing preloaded.
    RunResult full = run({"-o", "/dev/full", "many"});
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "pimport: /dev/full: write error: No space left on device\n");
}

// A file of one quotation a line, with no delimiter line at its start,
// is read one entry a line, with a note that names the file.
TEST_F(PimportTest, should_read_a_file_with_no_delimiter_line_one_entry_a_line_and_say_so)
{
    // Taken as one fortune entry these 50 lines would be too tall for the 16 that fit, and nothing
    // would be written. The test therefore expects 50 entries and a note, not a rejection.
    std::string quotes;
    std::string expected;
    for (int i = 0; i < 50; i++) {
        std::string line = "Quotation number " + std::to_string(i) + ", on a line of its own";
        quotes += line + "\n";
        expected += line + "\r\n";
    }
    dir.write("myquotes.txt", quotes);
    RunResult r = run({"-o", "out.dat", "myquotes.txt"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(file("out.dat"), expected);
    EXPECT_EQ(r.err, "pimport: myquotes.txt: no line of '%': read one entry a line; --fortune reads it as one entry\n" +
                         summary(50, 50, 0, 0));

    // The bar in the second line tells the two readings apart: one entry a line takes it as a line
    // break and keeps it, the fortune format takes it as text and writes the box byte.
    const std::string three = "one quote per line\nanother quote|per line\nthird\n";
    const std::string as_lines = "one quote per line\r\nanother quote|per line\r\nthird\r\n";
    const std::string as_one = "one quote per line|another quote" + box + "per line|third\r\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        std::string note;
    };
    // The note appears only where the tool chose by itself; either option silences it, and the
    // later of the two wins. The delimiter in the note is the one in force, # after -d.
    const Case cases[] = {
        {{}, as_lines, "pimport: standard input: no line of '%': read one entry a line; --fortune reads it as one entry\n"},
        {{"-d", "#"}, as_lines, "pimport: standard input: no line of '#': read one entry a line; --fortune reads it as one entry\n"},
        {{"--fortune"}, as_one, ""},
        {{"--lines", "--fortune"}, as_one, ""},
        {{"--fortune", "--lines"}, as_lines, ""},
    };
    for (const Case& c : cases) {
        RunResult given = run(c.arguments, three);
        EXPECT_EQ(given.exit_code, 0);
        EXPECT_EQ(given.out, c.out) << testing::PrintToString(c.arguments);
        // The counts follow from the expected output: one entry where the three lines are joined,
        // three where they are kept apart.
        EXPECT_EQ(given.err, c.note + summary(c.out == as_one ? 1 : 3, c.out == as_one ? 1 : 3, 0, 0))
            << testing::PrintToString(c.arguments);
    }
    RunResult fortune = run({}, "a\nb\n%\nc\n");
    EXPECT_EQ(fortune.out, "a|b\r\nc\r\n") << "a file with a delimiter line is read as before";
    EXPECT_EQ(fortune.err, summary(2, 2, 0, 0));
}

TEST_F(PimportTest, should_end_an_entry_at_a_delimiter_line_with_trailing_blanks)
{
    // Spaces, a tab and a CR after the % still leave it a delimiter, but "% x" has text after it
    // and stays in the entry. The %% line is dropped, so "four" starts the last entry.
    RunResult r = run({}, "one\n% \ntwo\n%\t\r\nthree\n%   \r\n%% comment\nfour\n% x\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "one\r\ntwo\r\nthree\r\nfour|% x\r\n");
    EXPECT_EQ(r.err, summary(4, 4, 0, 0));
}

// A folder, as fortune collections come: its regular files in the byte
// order of their names, each read once, the index files skipped as
// binary, names that start with a dot and the folders in it passed over.
TEST_F(PimportTest, should_read_a_folder_as_its_regular_files_in_the_order_of_their_names)
{
    mkdir(dir.at("fortunes").c_str(), 0755);
    mkdir(dir.at("fortunes/nested").c_str(), 0755);
    dir.write("fortunes/b", "from b\n%\nb again\n");
    dir.write("fortunes/a", "from a\n");
    dir.write("fortunes/Z", "from Z\n");
    dir.write("fortunes/caf\xC3\xA9", "from caf\xC3\xA9\n");
    dir.write("fortunes/a.dat", std::string("\0\0\0\x02\0\0\0\x01", 8) + "%");
    // This name, the folder nested and the link to it are passed over without a note, unlike
    // a.dat, which is reported as skipped. The FIFO is passed over too, and trying to read it
    // would hang, as nothing writes to it.
    dir.write("fortunes/.hidden", "hidden\n");
    dir.write("fortunes/nested/c", "nested\n");
    ASSERT_EQ(symlink("a", dir.at("fortunes/a.u8").c_str()), 0);
    ASSERT_EQ(symlink("nested", dir.at("fortunes/nested.link").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.at("fortunes/pipe").c_str(), 0644), 0);
    // Byte order puts Z before a, where a dictionary order would not. The link a.u8 leads to a
    // file already read and adds nothing, so five entries are expected, two of them from b.
    const std::string out = "from Z\r\nfrom a\r\nfrom b\r\nb again\r\nfrom caf\x82\r\n";
    // A slash after the folder's name must not show in the messages: both spellings give
    // fortunes/a.dat with one slash.
    for (const std::string& given : {std::string("fortunes"), std::string("fortunes/")}) {
        RunResult r = run({given}, "", {"LC_ALL=C.UTF-8"});
        EXPECT_EQ(r.exit_code, 0) << given;
        EXPECT_EQ(r.out, out) << given;
        EXPECT_EQ(r.err, "pimport: fortunes/a.dat: binary file, skipped\n" + summary(5, 5, 0, 0)) << given;
    }
    // Files keep the place of their first mention: b is named before the folder, so its entries
    // lead, and it is left out when the folder's turn comes.
    RunResult twice = run({"fortunes/b", "fortunes", "-o", "out.dat"});
    EXPECT_EQ(twice.exit_code, 0);
    EXPECT_EQ(file("out.dat"), "from b\r\nb again\r\nfrom Z\r\nfrom a\r\nfrom caf\x82\r\n") << "each file read once";

    // The name sorts after a.dat and a.u8 and before b, so its old entry is expected between those
    // of a and b. It is both an input and the output here, which works because it is replaced only
    // after the reading is done.
    dir.write("fortunes/all.dat", "old\r\n");
    RunResult into = run({"-o", "fortunes/all.dat", "fortunes"});
    EXPECT_EQ(into.exit_code, 0) << "the data file among the files of a folder is read as one: " << into.err;
    EXPECT_EQ(file("fortunes/all.dat"), "from Z\r\nfrom a\r\nold\r\nfrom b\r\nb again\r\nfrom caf\x82\r\n");
    // The clash must be found although the command line does not name the file as an input; it
    // comes in with the folder. Its old contents have to survive the refusal.
    dir.write("fortunes/rejects", "old rejects\n%\n");
    RunResult rejects = run({"-o", "out.dat", "--rejects=fortunes/rejects", "fortunes"});
    EXPECT_EQ(rejects.exit_code, 2) << "the rejects among the files of a folder";
    EXPECT_EQ(rejects.err, "pimport: fortunes/rejects: the input is also an output (fortunes/rejects)\n" + hint);
    EXPECT_EQ(file("fortunes/rejects"), "old rejects\n%\n");
}

// A bad unit of UTF-16 costs one ?, and the entries after it are read
// in step; a file with a mark and a bad unit is no binary.
TEST_F(PimportTest, should_keep_a_bad_unit_of_utf16_to_one_question_mark)
{
    // ASCII to UTF-16 by adding a zero byte to each character, before it for big-endian and after
    // it for little-endian.
    auto utf16 = [](const std::string& ascii, bool big_endian) {
        std::string wide;
        for (char c : ascii)
            wide += big_endian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        return wide;
    };
    // 00 D8 is the unit D800 in little-endian order, the first half of a surrogate pair, followed
    // by an s and not by a second half. The length is given because the literal starts with a zero
    // byte. If the reader skipped one byte instead of two, everything after it would be out of
    // step.
    dir.write("le", utf16("first\n%\n", false) + std::string("\x00\xD8", 2) +
                        utf16("second\n%\nthird\n%\nfourth\n", false));
    // FE FF is the mark for big-endian order and DC 00 a second half with no first. This row shows
    // that the order found from the mark still holds after a bad unit.
    dir.write("marked", "\xFE\xFF" + utf16("first\n%\n", true) + std::string("\xDC\x00", 2) +
                            utf16("second\n%\nthird\n%\nfourth\n", true));
    struct Case {
        const char* from;
        const char* file;
    };
    for (const Case& c : {Case{"--from=UTF-16LE", "le"}, Case{"--from=UTF-16", "marked"}}) {
        RunResult r = run({c.from, c.file});
        EXPECT_EQ(r.exit_code, 0) << c.file;
        EXPECT_EQ(r.out, "first\r\n?second\r\nthird\r\nfourth\r\n") << c.file;
        // Seven is the length of "--from=", so c.from + 7 is the name of the character set. The
        // note counts bytes and the summary characters: one bad unit is 2 bytes and a single ?.
        EXPECT_EQ(r.err, "pimport: " + std::string(c.file) + ": 2 bytes not valid " + (c.from + 7) +
                             ", shown as ?\n" + summary(4, 4, 0, 1))
            << c.file;
    }
}

TEST_F(PimportTest, should_end_lines_at_old_mac_crs_unicode_separators_and_ebcdic_nel)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
        const char* what;
    };
    // Some literals are split after an escape because a hex escape takes every hex digit that
    // follows: "\xA8b" would be read as one number, while "\xA8" "b" is a byte and a letter. The
    // same care is needed for any row whose next letter is from a to f.
    const Case cases[] = {
        {{}, "First saying\rsecond line\r%\rAnother\r", "First saying|second line\r\nAnother\r\n", "an old Mac file"},
        {{}, "a\r\r\nb\r\r\n%\r\r\nc\r\r\n", "a|b\r\nc\r\n", "CR CR LF"},
        {{}, "a\xE2\x80\xA8" "b\n%\xE2\x80\xA8" "c\xE2\x80\xA9" "d\n", "a|b\r\nc||d\r\n", "U+2028 and U+2029"},
        {{"--lines"}, "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\n", "a\r\nb\r\nc\r\n", "separators end lines one a line"},
        {{}, "a\xC2\x85" "b\n", "ab\r\n", "NEL, a C1 control, outside EBCDIC"},
        {{"--from=IBM037"}, "\x81\x15\x6C\x15\x82\x15\x83\x15", "a\r\nb|c\r\n", "NEL in EBCDIC"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.arguments, c.input);
        EXPECT_EQ(r.exit_code, 0) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

// A name that holds what a terminal or a shell would take otherwise is
// quoted, as the GNU tools quote it; others stay as they are.
TEST_F(PimportTest, should_quote_file_names_in_its_messages_as_a_shell_would_take_them)
{
    // The names cover one form each: control characters, a space, an apostrophe, nothing special,
    // and letters outside ASCII. Control characters go in $'...' pieces between quoted ones, a
    // space needs single quotes, and an apostrophe alone is put in double quotes.
    const std::vector<std::string> missing = {"a\033]0;x\ab", "a b", "it's", "plain", "caf\xC3\xA9"};
    RunResult utf8 = run(missing, "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(utf8.exit_code, 1);
    EXPECT_EQ(utf8.err, "pimport: 'a'$'\\033'']0;x'$'\\a''b': No such file or directory\n"
                        "pimport: 'a b': No such file or directory\n"
                        "pimport: \"it's\": No such file or directory\n"
                        "pimport: plain: No such file or directory\n"
                        "pimport: caf\xC3\xA9: No such file or directory\n"
                        "pimport: no entry written: 5 inputs could not be read\n");
    // The same bytes printed bare above are escaped here, since in the C locale they are not
    // printable characters. So the quoting follows the locale, while the data file does not.
    RunResult c_locale = run({"caf\xC3\xA9"}, "", {"LC_ALL=C"});
    EXPECT_EQ(c_locale.err, "pimport: 'caf'$'\\303\\251': No such file or directory\n"
                            "pimport: no entry written: 1 input could not be read\n");

    dir.write("x\033[2J.dat", std::string("\0\0\0\x02", 4));
    dir.write("x\033[2J.txt", "one\ntwo\n");
    RunResult notes = run({"x\033[2J.dat", "x\033[2J.txt"}, "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(notes.err, "pimport: 'x'$'\\033''[2J.dat': binary file, skipped\n"
                         "pimport: 'x'$'\\033''[2J.txt': no line of '%': read one entry a line; --fortune reads it as "
                         "one entry\n" +
                             summary(2, 2, 0, 0));
    // The output's name is quoted by the same rules. Its folder does not exist, so the temporary
    // file cannot be made and the entry read from standard input is lost with exit code 1.
    RunResult output = run({"-o", "no such\033[2J/out.dat"}, "one\n", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(output.exit_code, 1);
    EXPECT_EQ(output.err, "pimport: 'no such'$'\\033''[2J/out.dat': cannot make a temporary file in its folder: No such "
                          "file or directory\n");
}

// An import that writes no entry, or names an input that is not there,
// is a failure that says why and what may help, and leaves the data
// file and the rejects as they were.
TEST_F(PimportTest, should_fail_and_leave_the_files_as_they_were_when_no_entry_is_written)
{
    // The same text in both byte orders, each after its mark. Read without --from they count as
    // binary, and the mark is what earns them the hint about UTF-16.
    std::string utf16_le = "\xFF\xFE", utf16_be = "\xFE\xFF";
    for (char c : std::string("quoted\n")) {
        utf16_le += std::string(1, c) + '\0';
        utf16_be += std::string(1, '\0') + c;
    }
    dir.write("notepad.txt", utf16_le);
    dir.write("mac.txt", utf16_be);
    dir.write("tall", tall_entry(30) + "%\n");
    std::string endless;
    // 100 KiB is over the 64 KiB limit for an entry, so this one is left out for its length and
    // not for its height; the expected message says so.
    while (endless.size() < 100 * 1024)
        endless += "and on and on ";
    dir.write("endless", endless);
    dir.write("empty", "");
    dir.write("comments", "%% only a comment\n%\n   \n%\n");
    dir.write("good", "good\n");
    mkdir(dir.at("folder").c_str(), 0755);
    const std::string utf16_hint = ": binary file, skipped (UTF-16? try --from=UTF-16)\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int exit_code;
        std::string message;
    };
    // The message gives the reason that applies: an input that could not be read, no entry in the
    // input, binary files, or entries too large. The advice depends on the options: --lines is
    // suggested unless it is already given. Exit code 2 is for the two rows that name no character
    // set, which fail before any reading.
    const Case cases[] = {
        // A pattern the shell found nothing for (fortune for fortunes).
        {{"fortune/*"}, "", 1,
         "pimport: 'fortune/*': No such file or directory\npimport: no entry written: 1 input could not be read\n"},
        {{"missing", "empty"}, "", 1,
         "pimport: missing: No such file or directory\npimport: no entry written: 1 input could not be read\n"},
        {{"folder"}, "", 1, "pimport: no entry written: the input holds no entry\n"},
        {{}, "", 1, "pimport: no entry written: the input holds no entry\n"},
        {{"-"}, "%% a comment\n%\n\n", 1, "pimport: no entry written: the input holds no entry\n"},
        {{"empty", "comments"}, "", 1, "pimport: no entry written: the inputs hold no entry\n"},
        {{"notepad.txt"}, "", 1, "pimport: notepad.txt" + utf16_hint + "pimport: no entry written: 1 binary file skipped\n"},
        {{"mac.txt", "notepad.txt"}, "", 1,
         "pimport: mac.txt" + utf16_hint + "pimport: notepad.txt" + utf16_hint +
             "pimport: no entry written: 2 binary files skipped\n"},
        {{"tall"}, "", 1, "pimport: no entry written: 1 read, 1 too large for 80x24 (try --lines or --screen=WxH)\n"},
        {{"-q", "--rejects=rejects", "tall"}, "", 1,
         "pimport: no entry written: 1 read, 1 too large for 80x24 (try --lines or --screen=WxH)\n"},
        {{"--lines", "--screen=40x12"}, std::string(1100, 'x') + "\n", 1,
         "pimport: no entry written: 1 read, 1 too large for 40x12 (try --screen=WxH)\n"},
        {{"endless"}, "", 1,
         "pimport: no entry written: 1 read, 1 longer than 64 KiB as read (try --lines or --screen=WxH)\n"},
        {{"--from=", "good"}, "", 2,
         "pimport: '--from=' names no character set: give one that iconv -l lists\n" + hint},
        {{"--from=//TRANSLIT", "good"}, "", 2,
         "pimport: '--from=//TRANSLIT' names no character set: give one that iconv -l lists\n" + hint},
    };
    for (const Case& c : cases) {
        dir.write("out.dat", "old\r\n");
        dir.write("rejects", "old rejects\n%\n");
        // Taken after both outputs are written again, so it is the exact state that the failed run
        // must leave behind.
        std::set<std::string> before = names();
        std::vector<std::string> arguments = {"-o", "out.dat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        RunResult r = run(arguments, c.input);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file("out.dat"), "old\r\n") << c.message;
        EXPECT_EQ(file("rejects"), "old rejects\n%\n") << c.message;
        EXPECT_EQ(names(), before) << "no temporary file left: " << c.message;
    }
}

// A data file is one entry a line, | as the line break, in code page 437
// (or UTF-8 after its mark): read so when it is the data file being
// written, so that a collection is added to it in place.
TEST_F(PimportTest, should_merge_new_entries_into_the_data_file_it_writes)
{
    // In a data file a %% line, a lone % and leading spaces are all part of the entries. Read by
    // the fortune rules, the first would be dropped and the second would split the file, so these
    // lines show that the tool knows the file as its own output.
    const std::string old_entries = "first|second\r\n"
                                    "caf\x82 " + box + "bars" + box + "\r\n"
                                    "%% not a comment\r\n"
                                    "%\r\n"
                                    "   indented\r\n";
    dir.write("more.txt", "new one\n%\nnew two\n");
    struct Case {
        std::string stored;   // the data file as it is
        std::string kept;     // its entries as they come out again
    };
    // A file that is already in the right form must come out the same. A 1A byte at the end, the
    // old DOS end-of-file mark, is dropped; UTF-8 after its mark is converted to the fixture's
    // code page 437; bare line feeds become CR LF and the last entry gets its missing line end.
    const Case cases[] = {
        {old_entries, old_entries},
        {old_entries + "\x1A", old_entries},
        {"\xEF\xBB\xBF" "caf\xC3\xA9|na\xC3\xAFve\r\n", "caf\x82|na\x8Bve\r\n"},
        {"bare|line ends\nlast without one", "bare|line ends\r\nlast without one\r\n"},
    };
    for (const Case& c : cases) {
        dir.write("quotes.dat", c.stored);
        RunResult r = run({"-o", "quotes.dat", "quotes.dat", "more.txt"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(file("quotes.dat"), c.kept + "new one\r\nnew two\r\n");
        EXPECT_EQ(names(), (std::set<std::string>{"quotes.dat", "more.txt"})) << "no temporary file left";
        // Each kept entry ends with one line feed, so counting them gives the entries of the data
        // file: five in the first row. The 2 are those of more.txt, which makes 7 read and 7
        // written.
        EXPECT_EQ(r.err, summary(static_cast<int>(std::count(c.kept.begin(), c.kept.end(), '\n')) + 2,
                                 static_cast<int>(std::count(c.kept.begin(), c.kept.end(), '\n')) + 2, 0, 0));
    }

    // Under another name (a link, standard input), and again: a data
    // file read as one comes out as it was.
    dir.write("quotes.dat", old_entries);
    // The output is named by the link and the input by the file, so the tool must see that they
    // are one file to read quotes.dat as a data file. It comes second on the command line, so its
    // old entries follow the new ones.
    ASSERT_EQ(symlink("quotes.dat", dir.at("link.dat").c_str()), 0);
    RunResult linked = run({"-q", "-o", "link.dat", "more.txt", "quotes.dat"});
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_EQ(file("quotes.dat"), "new one\r\nnew two\r\n" + old_entries);
    RunResult again = run({"-q", "-o", "quotes.dat", "quotes.dat"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(file("quotes.dat"), "new one\r\nnew two\r\n" + old_entries);
    // One that is binary is not skipped: it would be lost.
    dir.write("index.dat", std::string("\0\0\0\x02", 4));
    // Elsewhere a binary input is skipped with exit code 0, but here the output would then replace
    // it with the new entries alone. It counts as an input that could not be read. This local
    // hides the fixture's member of the same name; run() still uses the member.
    RunResult binary = run({"-q", "-o", "index.dat", "index.dat", "more.txt"});
    EXPECT_EQ(binary.exit_code, 1);
    EXPECT_EQ(binary.err, "pimport: index.dat: binary file, not read as a data file\n"
                          "pimport: index.dat left as it was: 1 input could not be read\n");
    EXPECT_EQ(file("index.dat"), std::string("\0\0\0\x02", 4));
    RunOptions from_stdin;
    // Standard input has no name on the command line, so the tool has to recognise the open file
    // itself as the data file it is about to replace.
    from_stdin.stdin_path = dir.at("quotes.dat");
    RunResult piped = run_with({"-q", "-o", "quotes.dat", "-"}, from_stdin);
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(file("quotes.dat"), "new one\r\nnew two\r\n" + old_entries);

}

// -o and --rejects naming the file open on standard output or standard
// error write through it, so that the shell's >> appends; a data file
// appended to must end with a line end.
TEST_F(PimportTest, should_write_through_its_own_streams_and_append_only_after_a_line_end)
{
    dir.write("more.txt", "new one\n%\nnew two\n");
    const std::string added = "new one\r\nnew two\r\n";
    const std::string quotes = real_quotes();
    const std::string not_ended = "pimport: standard output does not end with a line end: to add to a data file, run "
                                  "pimport -o " + quotes + " " + quotes + " FILE...\n";
    // Four ways of naming the open file are expected to append alike, without a temporary file
    // taking its place. An empty file and a bare line feed are accepted as ends; a 1A byte or a
    // cut-off line is refused with exit code 2 before anything is added. Written in place, the
    // file cannot also be an input, unlike with an ordinary -o.
    expect_appending({
        {{"more.txt"}, "old\r\n", 0, "old\r\n" + added, ""},
        {{"-o", "/dev/stdout", "more.txt"}, "old\r\n", 0, "old\r\n" + added, ""},
        {{"-o", "/proc/self/fd/1", "more.txt"}, "old\r\n", 0, "old\r\n" + added, ""},
        {{"-o", "quotes.dat", "more.txt"}, "old\r\n", 0, "old\r\n" + added, ""},
        {{"-o", "-", "more.txt"}, "", 0, added, ""},
        {{"more.txt"}, "old\n", 0, "old\n" + added, ""},
        {{"more.txt"}, "old\r\n\x1A", 2, "old\r\n\x1A", not_ended},
        {{"more.txt"}, "old", 2, "old", not_ended},
        {{"-o", "/dev/stdout", "more.txt"}, "old\r\n\x1A", 2, "old\r\n\x1A", not_ended},
        {{"-o", "/dev/stdout", "quotes.dat"}, "old\r\n", 2, "old\r\n",
         "pimport: quotes.dat: the input is also an output (/dev/stdout)\n" + hint},
        {{"--rejects=/dev/stdout", "-o", "out.dat", "more.txt"}, "old\r\n", 0, "old\r\n", ""},
    });

    dir.write("tall.txt", "fits\n%\n" + tall_entry(20));
    dir.write("errors.log", "earlier\n");
    RunOptions logging;
    logging.stderr_path = dir.at("errors.log");
    logging.stderr_append = true;
    RunResult logged = run_with({"-o", "out.dat", "--rejects=/dev/stderr", "tall.txt"}, logging);
    EXPECT_EQ(logged.exit_code, 0);
    // The log keeps its earlier line, then gets the rejected entry and after it the summary. Both
    // go to the same stream, so the tool has to write the rejects out before it prints the
    // summary.
    EXPECT_EQ(file("errors.log"), "earlier\n" + tall_entry(20) + "%\n" + summary(2, 1, 1, 0));
    EXPECT_EQ(file("out.dat"), "fits\r\n");

    // The rule that the data file and the rejects must differ is for files that hold what is
    // written, where one would spoil the other.
    RunResult nowhere = run({"-q", "-o", "/dev/null", "--rejects=/dev/null", "tall.txt"});
    EXPECT_EQ(nowhere.exit_code, 0) << "two outputs on a device are not one file";
    EXPECT_EQ(nowhere.err, "");
    // With no -o the data file goes to standard output, so /dev/stdout for the rejects is the same
    // clash as --rejects=-.
    RunResult twice = run({"-q", "--rejects=/dev/stdout", "tall.txt"});
    EXPECT_EQ(twice.exit_code, 2);
    EXPECT_EQ(twice.err, "pimport: the data file and the rejects cannot both go to standard output\n" + hint);
}

// The rejects import again into the entries they were: one entry a line
// when every input that had a reject was read so, the fortune format
// otherwise, with each | of a line read one entry a line as a break.
TEST_F(PimportTest, should_write_rejects_that_import_again_as_they_were)
{
    // Eighteen pieces, so it is too tall, and it starts with %%, which the fortune format would
    // drop as a comment. Rejects written in that format would lose this line, so the test shows
    // that they stay one entry a line when the input was read so.
    const std::string tall_line = "%% stays text|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18";
    dir.write("lines.txt", "fits\r\n" + tall_line + "\r\n%\r\n" + tall_line + "|19\n");
    RunResult lines = run({"-q", "--lines", "--rejects=rejects", "-o", "out.dat", "lines.txt"});
    EXPECT_EQ(lines.exit_code, 0) << lines.err;
    EXPECT_EQ(file("out.dat"), "fits\r\n%\r\n");
    // Line ends are kept as read: CR LF after the first entry, a bare line feed after the second.
    // In the import that follows both become CR LF.
    EXPECT_EQ(file("rejects"), tall_line + "\r\n" + tall_line + "|19\n");
    RunResult again = run({"-q", "--lines", "--screen=255x255", "rejects"});
    EXPECT_EQ(again.out, tall_line + "\r\n" + tall_line + "|19\r\n");

    // A data file's reject, then one from a fortune file: all of them in
    // the fortune format, the first rewritten so.
    const std::string bars = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18";
    std::string as_lines = bars;
    // Each bar becomes a line feed, as the fortune format marks breaks by line ends. The last line
    // still ends with CR LF in the expected rejects, since that line end was read from the data
    // file.
    std::replace(as_lines.begin(), as_lines.end(), '|', '\n');
    dir.write("quotes.dat", "kept\r\n" + bars + "\r\n");
    dir.write("fortune.txt", "new\n%\n" + tall_entry(20));
    RunResult mixed = run({"-q", "--rejects=rejects", "-o", "quotes.dat", "quotes.dat", "fortune.txt"});
    EXPECT_EQ(mixed.exit_code, 0) << mixed.err;
    EXPECT_EQ(file("quotes.dat"), "kept\r\nnew\r\n");
    EXPECT_EQ(file("rejects"), as_lines + "\r\n%\n" + tall_entry(20) + "%\n");
    RunResult back = run({"-q", "--screen=255x255", "rejects"});
    std::string joined = tall_entry(20);
    // The final line feed has to go before the replacement, or the expected entry would end with a
    // bar.
    joined.pop_back();
    std::replace(joined.begin(), joined.end(), '\n', '|');
    EXPECT_EQ(back.out, bars + "\r\n" + joined + "\r\n");

    // Written in place, the rejects cannot be laid out again: the
    // fortune format from the first, as not every input is one a line.
    dir.write("quotes.dat", "kept\r\n" + bars + "\r\n");
    RunResult streamed = run({"-q", "--rejects=-", "-o", "quotes.dat", "quotes.dat", "fortune.txt"});
    EXPECT_EQ(streamed.out, as_lines + "\r\n%\n" + tall_entry(20) + "%\n");
}

// The tool as it is run with no --encoding: it writes UTF-8 data files.
struct PimportUtf8Test : PimportTest {
    // With encoding empty, run_with() adds no option, so the tool's default applies; everything
    // else of the fixture is as before. A test that wants code page 437 passes the option itself.
    PimportUtf8Test() { encoding.clear(); }
};

// The byte order mark U+FEFF in UTF-8. At the start of a data file it is what tells UTF-8 from
// code page 437, so nearly every expected file below begins with it.
const std::string mark = "\xEF\xBB\xBF";
const std::string box_line = "\xE2\x94\x82";   // U+2502

// The summary of a run that writes UTF-8, where no character is lost.
std::string utf8_summary(int read, int written, int rejected, const char* screen = "80x24",
                         const std::string& after_rejected = "")
{
    // Built from summary() so that the wording stays in one place: with a count of 0 the text ends
    // in ", 0 characters shown as ?", which is cut off from the comma on and replaced by a line
    // end.
    std::string counted = summary(read, written, rejected, 0, screen, after_rejected);
    return counted.substr(0, counted.rfind(", 0 characters")) + "\n";
}

TEST_F(PimportUtf8Test, should_write_every_character_of_any_script_after_the_mark)
{
    // Seven entries in several scripts, each expected to come out byte for byte, down to the
    // combining accent that code page 437 loses. In the sixth, the literal bars become U+2502, and
    // the mark inside the text, the 01 byte and the NEL are dropped. The last entry is not UTF-8
    // and is converted from Windows-1252.
    dir.write("world", "A day for firm decisions!\n%\n"
                       "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x94 yes\xE2\x80\xA6 5 \xE2\x82\xAC\n\t-- Someone\n%\n"
                       "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
                       "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.\n%\n"
                       "\xE5\xB7\xB1\xE6\x89\x80\xE4\xB8\x8D\xE6\xAC\xB2\xEF\xBC\x8C\xE5\x8B\xBF\xE6\x96\xBD"
                       "\xE4\xBA\x8E\xE4\xBA\xBA\xE3\x80\x82\n%\n"
                       "\xF0\x9F\x91\x8D e\xCC\x81 \xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9\n%\n"
                       "|bars| \xEF\xBB\xBF" "and \x01" "controls\xC2\x85\r\n%\n"
                       "\x93Windows-1252\x94 caf\xE9\n");
    RunResult r = run({"world"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, mark + "A day for firm decisions!\r\n"
                            "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D \xE2\x80\x94 yes\xE2\x80\xA6 5 \xE2\x82\xAC|        -- "
                            "Someone\r\n"
                            "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
                            "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.\r\n"
                            "\xE5\xB7\xB1\xE6\x89\x80\xE4\xB8\x8D\xE6\xAC\xB2\xEF\xBC\x8C\xE5\x8B\xBF\xE6\x96\xBD"
                            "\xE4\xBA\x8E\xE4\xBA\xBA\xE3\x80\x82\r\n"
                            "\xF0\x9F\x91\x8D e\xCC\x81 \xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9\r\n" +
                         box_line + "bars" + box_line + " and controls\r\n"
                                                        "\xE2\x80\x9CWindows-1252\xE2\x80\x9D caf\xC3\xA9\r\n");
    EXPECT_EQ(r.err, "pimport: world: 1 entry not valid UTF-8, read as Windows-1252\n" + utf8_summary(7, 7, 0))
        << "nothing is shown as ?, so nothing is counted";

    // The broken bar stays itself in UTF-8, where in code page 437 it had to share the box byte.
    RunResult lines = run({"--lines", "-q"}, "first|second \xC2\xA6 third\n");
    EXPECT_EQ(lines.out, mark + "first|second \xC2\xA6 third\r\n") << "one entry a line, | a line break";
}

// The mark goes just before the first entry: a run that writes none
// writes nothing. The rejects are the entries as read, with no mark.
TEST_F(PimportUtf8Test, should_write_the_mark_before_the_first_entry_alone_and_never_in_the_rejects)
{
    RunResult nothing = run({}, "   \n%\n");
    EXPECT_EQ(nothing.exit_code, 1);
    EXPECT_EQ(nothing.out, "");

    // The entry that is rejected comes before the one that is written, so a mark written at the
    // first entry read would be in the wrong place. The rejects, on standard output, start with
    // the entry's own first line.
    dir.write("tall", tall_entry(20) + "%\n" + "caf\xC3\xA9\n");
    RunResult rejected = run({"-q", "--rejects=-", "-o", "out.dat", "tall"});
    EXPECT_EQ(rejected.exit_code, 0);
    EXPECT_EQ(rejected.out, tall_entry(20) + "%\n");
    EXPECT_EQ(file("out.dat"), mark + "caf\xC3\xA9\r\n");

    dir.write("only-tall", tall_entry(20) + "%\n");
    RunResult none = run({"-o", "none.dat", "--rejects=rejects", "only-tall"});
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(names().count("none.dat"), 0u) << "not made";
    RunResult to_stdout = run({"-q", "only-tall"});
    EXPECT_EQ(to_stdout.out, "") << "not even the mark";
}

// With --from, a unit of the character set that cannot be read is kept
// as U+FFFD, and the note says so.
TEST_F(PimportUtf8Test, should_keep_a_unit_that_cannot_be_read_as_the_replacement_character)
{
    std::string le;
    for (char c : std::string("first\n%\n"))
        le += std::string(1, c) + '\0';
    // The lone surrogate D800 again, in little-endian order. It comes out as the one character EF
    // BF BD, while the note counts its two bytes; since no ? is written, the summary has no such
    // count.
    le += std::string("\x00\xD8", 2);
    for (char c : std::string("second\n"))
        le += std::string(1, c) + '\0';
    dir.write("le", le);
    RunResult r = run({"--from=UTF-16LE", "le"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, mark + "first\r\n\xEF\xBF\xBDsecond\r\n");
    EXPECT_EQ(r.err, "pimport: le: 2 bytes not valid UTF-16LE, shown as U+FFFD\n" + utf8_summary(2, 2, 0));

    dir.write("latin1", "caf\xE9 \xAB\xBB\n");
    RunResult latin1 = run({"-q", "--from=ISO-8859-1", "latin1"});
    EXPECT_EQ(latin1.out, mark + "caf\xC3\xA9 \xC2\xAB\xC2\xBB\r\n");
}

// A data file added to on standard output keeps its encoding: after the
// mark, UTF-8 and no second mark; without it, code page 437, with a
// note. An --encoding that says otherwise is refused with the form that
// rewrites the file whole; so is a file that does not end with a line
// end, but the mark alone, an empty UTF-8 data file.
TEST_F(PimportUtf8Test, should_add_to_a_data_file_on_standard_output_in_its_own_encoding)
{
    dir.write("more.txt", "caf\xC3\xA9\n%\nnew|two\n");
    // The bar comes from a fortune file, where it is text, so it is written as the box character
    // of whichever encoding the data file already has.
    const std::string in_utf8 = "caf\xC3\xA9\r\nnew" + box_line + "two\r\n";
    const std::string in_cp437 = "caf\x82\r\nnew\xB3two\r\n";
    const std::string quotes = real_quotes();
    const std::string merge_form = " run pimport -o " + quotes + " " + quotes + " FILE...\n";
    const std::string cp437_note = "pimport: standard output is a code page 437 data file: adding to it in code "
                                   "page 437 (pimport -o " + quotes + " " + quotes + " FILE... makes it UTF-8)\n";
    // The file's first bytes decide: with the mark it is UTF-8, empty it becomes UTF-8 and gets
    // the mark, otherwise it is code page 437. Giving --encoding=cp437 for such a file silences
    // the note, and a contradicting one exits with 2 and leaves the file alone. EF BB is just part
    // of a mark, so it is refused as a file without a line end.
    expect_appending({
        {{"more.txt"}, mark + "old\r\n", 0, mark + "old\r\n" + in_utf8, ""},
        {{"--encoding=utf-8", "more.txt"}, mark + "old\r\n", 0, mark + "old\r\n" + in_utf8, ""},
        {{"-o", "/dev/stdout", "more.txt"}, mark + "old\r\n", 0, mark + "old\r\n" + in_utf8, ""},
        {{"-o", "quotes.dat", "more.txt"}, mark + "old\r\n", 0, mark + "old\r\n" + in_utf8, ""},
        {{"more.txt"}, mark, 0, mark + in_utf8, ""},
        {{"more.txt"}, "", 0, mark + in_utf8, ""},
        {{"more.txt"}, "old\r\n", 0, "old\r\n" + in_cp437, cp437_note},
        {{"--encoding=cp437", "more.txt"}, "old\r\n", 0, "old\r\n" + in_cp437, ""},
        {{"--encoding=cp437", "more.txt"}, mark + "old\r\n", 2, mark + "old\r\n",
         "pimport: standard output is a UTF-8 data file: to write it in code page 437, run pimport --encoding=cp437 "
         "-o " + quotes + " " + quotes + " FILE...\n"},
        {{"--encoding=utf8", "more.txt"}, "old\r\n", 2, "old\r\n",
         "pimport: standard output is a code page 437 data file: to make it UTF-8 and add to it," + merge_form},
        {{"more.txt"}, mark + "old", 2, mark + "old",
         "pimport: standard output does not end with a line end: to add to a data file," + merge_form},
        {{"more.txt"}, "\xEF\xBB", 2, "\xEF\xBB",
         "pimport: standard output does not end with a line end: to add to a data file," + merge_form},
    });

    // Rewritten whole, as the messages say, a code page 437 data file
    // becomes a UTF-8 one, and back.
    dir.write("quotes.dat", "old caf\x82 " + box + "\r\n");
    // The old file has no mark and is read as code page 437 although the output is UTF-8, so 82
    // becomes C3 A9 and B3 becomes U+2502. The two runs after it show that a second pass adds no
    // second mark and that going back restores the old bytes and drops the mark.
    RunResult made_utf8 = run({"-q", "-o", "quotes.dat", "quotes.dat", "more.txt"});
    EXPECT_EQ(made_utf8.exit_code, 0) << made_utf8.err;
    EXPECT_EQ(file("quotes.dat"), mark + "old caf\xC3\xA9 " + box_line + "\r\n" + in_utf8);
    RunResult again = run({"-q", "-o", "quotes.dat", "quotes.dat"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(file("quotes.dat"), mark + "old caf\xC3\xA9 " + box_line + "\r\n" + in_utf8) << "as it was";
    RunResult made_cp437 = run({"-q", "--encoding=cp437", "-o", "quotes.dat", "quotes.dat"});
    EXPECT_EQ(made_cp437.exit_code, 0) << made_cp437.err;
    EXPECT_EQ(file("quotes.dat"), "old caf\x82 " + box + "\r\n" + in_cp437);
}

TEST_F(PimportUtf8Test, should_refuse_an_encoding_it_cannot_write)
{
    for (const char* name : {"--encoding=latin1", "--encoding=UTF-16"}) {
        RunResult r = run({name}, "never read\n");
        EXPECT_EQ(r.exit_code, 2) << name;
        // Eleven is the length of "--encoding=", so name + 11 is the name as given. UTF-16 is
        // accepted by --from for reading but not here: a data file can only be written as UTF-8 or
        // code page 437.
        EXPECT_EQ(r.err, "pimport: unknown encoding '" + std::string(name + 11) +
                             "' for the data file: give utf-8 or cp437\n" + hint);
        EXPECT_EQ(r.out, "");
    }
    RunResult help = run({"--help"});
    EXPECT_NE(help.out.find("--encoding=NAME"), std::string::npos) << help.out;
}

} // namespace
