// The checking tool as a user runs it with no terminal, so on a screen
// of 80 x 25.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/audit_model.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/text_pieces.h"
#include "support/unprivileged.h"
#include "support/utf8_shadow.h"

namespace {

std::string help_screen(const std::string& size_line)
{
    return "PAUDIT " PROJECT_VERSION "  Lists the sayings of a PITHIES file that do not fit the screen\n"
           "        Checks PITHIES files for lines that are too long to display in a\n"
           "        window.  Maximum line length depends on your current video mode; if\n"
           "        you run PAUDIT while in 132 column mode, each line will be checked\n"
           "        for a max length of 132 less some padding for the window itself.\n"
           "\n"
           " Usage: PAUDIT <path to PITHIES.DAT>\n"
           "        Or move PITHIES.DAT to the current directory.\n"
           "\n"
           "        " + size_line + "\n"
           "\n";
}

const std::string size_80_by_25 = "Current screen is:  80 columns wide, 25 lines high";

std::string heading(const std::string& path)
{
    return size_80_by_25 + "\nReading " + path + " ...\n\n";
}

std::string closing(int count)
{
    return count == 0 ? "No oversized lines found for current screen size.\n"
                      : "\n\n" + std::to_string(count) + " oversized lines found.\n";
}

// A line of a data file, and whether paudit lists it.
struct Row {
    std::string line;
    bool reported;
};

// A data file of rows after start, CR LF between them and none after the
// last, and what paudit writes for it after its heading.
struct RowsFile {
    std::string data;
    std::string reports;
};

RowsFile rows_file(const std::string& start, const std::vector<Row>& rows)
{
    RowsFile file = {start, ""};
    int count = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        bool last = i + 1 == rows.size();
        file.data += rows[i].line + (last ? "" : "\r\n");
        if (rows[i].reported) {
            file.reports += "Line #" + std::to_string(i + 1) + ":  " + rows[i].line + "\n\n";
            count++;
        }
    }
    file.reports += closing(count);
    return file;
}

struct PauditTest : testing::Test {
    TempDir dir;

    RunResult run(std::vector<std::string> arguments, const std::string& directory = "",
                  const std::vector<std::string>& env = {})
    {
        arguments.insert(arguments.begin(), PAUDIT_BINARY);
        RunOptions options;
        options.directory = directory;
        options.env = env;
        RunResult result = run_program(arguments, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.err, "") << "nothing goes to standard error";
        return result;
    }
};

TEST_F(PauditTest, should_write_the_exact_report_for_a_small_file)
{
    std::string path = dir.write("small.dat", "Fits.\r\n" + std::string(80, 'w') + "\r\nAlso|fits\r\n" +
                                                  repeat("x|", 25) + "x\r\n");
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + "Line #2:  " + std::string(80, 'w') + "\n\n" + "Line #4:  " +
                         repeat("x|", 25) + "x\n\n" + closing(2));
}

TEST_F(PauditTest, should_report_just_the_entries_past_the_limits)
{
    const std::vector<Row> rows = {
        {std::string(71, 'a'), false},
        {std::string(72, 'b'), true},
        {std::string(72, 'c') + "|short", false},
        {"ab|" + std::string(72, 'd') + "|cd", false},
        {std::string(73, 'e') + "|short", true},
        {"ab|" + std::string(73, 'f') + "|cd", true},
        {repeat("g|", 18) + "g", false},
        {repeat("h|", 19) + "h", true},
        {"|" + repeat("i|", 18) + "i", true},
        {"", false},
        {std::string(72, 'j'), false},   // the last line, with no line end
    };
    RowsFile file = rows_file("", rows);
    std::string path = dir.write("limits.dat", file.data);
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + file.reports);
}

TEST_F(PauditTest, should_end_the_data_at_a_ctrl_z)
{
    std::string wide(90, 'w');
    std::string path = dir.write("z.dat", "ok\r\n" + wide + "\r\n\x1A" + wide + "\r\n" + wide + "\r\n");
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + "Line #2:  " + wide + "\n\n" + closing(1));

    RunResult empty = run({dir.write("empty.dat", "")});
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, heading(upper(dir.at("empty.dat"))) + closing(0));
}

TEST_F(PauditTest, should_number_the_pieces_of_a_line_longer_than_the_buffer)
{
    std::string wide(100, 'w');
    std::string path = dir.write("long.dat", "ok\r\n" + std::string(2000, 'L') + "\r\nok\r\n" + wide + "\r\n");
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + "Line #2:  " + std::string(1023, 'L') + "\n" + "Line #3:  " +
                         std::string(977, 'L') + "\n\n" + "Line #5:  " + wide + "\n\n" + closing(3));
}

const std::string mark = "\xEF\xBB\xBF";

// A data file that starts with the UTF-8 mark: display lines measured in
// columns, the lines numbered as the file's (the first is line 1), the
// mark never part of one, and a reported line written to a pipe as it
// stands.
TEST_F(PauditTest, should_measure_a_utf8_data_file_in_columns)
{
    const std::string cjk = "\xE4\xB8\xAD";
    const std::vector<Row> rows = {
        {repeat(cjk, 36), true},                                  // 72 columns and the LF
        {repeat(cjk, 35) + "x", false},
        {repeat(cjk, 36) + "|short", false},                      // a first display line of 72
        {repeat(cjk, 36) + "x|short", true},
        {"\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8", false},
        {repeat("e\xCC\x81", 71), false},                         // marks join their letters
        {repeat("\xC2\x9B", 72), true},                           // C1 controls count 1 each
        {repeat("\xE2\x9D\xA4\xEF\xB8\x8F", 36), true},           // a heart with U+FE0F counts 2
        {"ill \xE4\xB8|formed \x80\xFF", false},
        {repeat(cjk, 36), false},                                 // the last line, with no line end
    };
    RowsFile file = rows_file(mark, rows);
    std::string path = dir.write("utf8.dat", file.data);
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + file.reports);

    // The first piece of line 1 holds 1023 bytes of the entry.
    std::string first = dir.write("first.dat", mark + std::string(1500, 'L') + "\r\n");
    RunResult pieces = run({first});
    EXPECT_EQ(pieces.out, heading(upper(first)) + "Line #1:  " + std::string(1023, 'L') + "\n" + "Line #2:  " +
                              std::string(477, 'L') + "\n\n" + closing(2));
    std::string only_mark = dir.write("mark.dat", mark);
    EXPECT_EQ(run({only_mark}).out, heading(upper(only_mark)) + closing(0)) << "the mark alone: an empty file";
}

// A long line's pieces are measured each by itself: a sequence that the
// end of a piece cuts counts 1 there, each continuation byte it leaves at
// the start of the next counts 1, and a combining mark that starts a
// piece has a blank of its own. Each entry is line 2.
TEST_F(PauditTest, should_measure_each_piece_of_a_utf8_line_by_itself)
{
    const std::string acute = "\xCC\x81";
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        std::string first_piece;   // 1023 bytes, or a piece that runs on into the second
        std::string rest;
        bool second_reported;
        const char* what;
    };
    const std::string lead = "x" + zero_width_filler(1020);   // 1021 bytes, 1 column
    const Case cases[] = {
        {lead + "y\xCC", "\x81" + std::string(70, 'y'), false, "a mark cut 1 | 1: 1 + 70 and the LF"},
        {lead + "y\xCC", "\x81" + std::string(71, 'y'), true, "... 1 + 71 and the LF"},
        {lead + "yy", acute + std::string(70, 'y'), false, "a whole mark first: 1 + 70 and the LF"},
        {lead + "yy", acute + std::string(71, 'y'), true, "... 1 + 71 and the LF"},
        {lead + "\xF0\x9F", "\x98\x80" + std::string(69, 'y'), false, "an emoji cut 2 | 2: 2 + 69 and the LF"},
        {lead + "\xF0\x9F", "\x98\x80" + std::string(70, 'y'), true, "... 2 + 70 and the LF"},
        {lead.substr(0, 1019) + emoji, std::string(71, 'y'), false, "a whole emoji ends the first piece"},
    };
    for (const Case& c : cases) {
        std::string path = dir.write("pieces.dat", mark + "short\r\n" + c.first_piece + c.rest + "\r\n");
        RunResult r = run({path});
        EXPECT_EQ(r.exit_code, 0) << c.what;
        std::string expected = c.second_reported ? "Line #3:  " + c.rest + "\n\n" + closing(1) : closing(0);
        EXPECT_EQ(r.out, heading(upper(path)) + expected) << c.what;
    }
}

// The tool against itself: random UTF-8 entries of every kind of unit on
// random screens are listed just where their ASCII shadows are.
TEST_F(PauditTest, should_list_each_utf8_entry_where_it_lists_its_ascii_shadow)
{
    std::mt19937 random(2022);
    for (int round = 0; round < 12; round++) {
        std::string data = mark;
        std::string shadows;
        for (int i = 0; i < 150; i++) {
            std::string entry = random_utf8_entry(random, 1021);
            data += entry + "\r\n";
            shadows += utf8_shadow(entry) + "\r\n";
        }
        PtyOptions options;
        options.columns = 10 + static_cast<int>(random() % 130);
        options.rows = 3 + static_cast<int>(random() % 40);
        std::set<int> listed[2];
        for (int shadow = 0; shadow < 2; shadow++) {
            std::string path = dir.write("random.dat", shadow ? shadows : data);
            PtySession s(options);
            ASSERT_TRUE(s.start({PAUDIT_BINARY, path}));
            ASSERT_TRUE(s.wait_for_state(JobState::exited));
            ASSERT_EQ(s.exit_code, 0);
            for (size_t at = s.output.find("Line #"); at != std::string::npos; at = s.output.find("Line #", at + 1))
                listed[shadow].insert(std::stoi(s.output.substr(at + 6)));
        }
        EXPECT_EQ(listed[0], listed[1]) << "on " << options.columns << " x " << options.rows;
    }
}

TEST_F(PauditTest, should_show_the_help_screen_for_a_question_without_opening_a_file)
{
    // A data file under the default name is there, and stays unread.
    dir.write("PITHIES.DAT", std::string(100, 'w') + "\r\n");
    const char* const questions[] = {"?", "?abc", "/?", "-?", "x?", "??", "--help"};
    for (const char* question : questions) {
        RunResult r = run({question}, dir.path);
        EXPECT_EQ(r.exit_code, 255) << question;
        EXPECT_EQ(r.out, help_screen(size_80_by_25)) << question;
    }
    RunResult letter = run({"x"}, dir.path);
    EXPECT_EQ(letter.exit_code, 255);
    EXPECT_EQ(letter.out, "Unable to locate X\a\n\n" + help_screen(size_80_by_25)) << "one letter is a path";
}

TEST_F(PauditTest, should_give_its_version_for_the_word_version_and_take_other_words_as_paths)
{
    dir.write("PITHIES.DAT", std::string(100, 'w') + "\r\n");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"}, {"--version", "x.dat"}}) {
        RunResult r = run(arguments, dir.path);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "paudit (pithies) " PROJECT_VERSION "\n");
    }
    for (const char* word : {"--verbose", "--x", "--HELP"}) {
        RunResult r = run({word}, dir.path);
        EXPECT_EQ(r.exit_code, 255) << word;
        EXPECT_EQ(r.out, "Unable to locate " + upper(word) + "\a\n\n" + help_screen(size_80_by_25)) << word;
    }
    RunResult full = run_program({PAUDIT_BINARY, "--version"}, [] {
        RunOptions o;
        o.stdout_path = "/dev/full";
        return o;
    }());
    EXPECT_EQ(full.exit_code, 255);
    EXPECT_EQ(full.err, "paudit: standard output: No space left on device\n");
}

TEST_F(PauditTest, should_find_the_default_file_and_names_in_any_case)
{
    dir.write("pithies.dat", std::string(100, 'w') + "\r\n");
    RunResult plain = run({}, dir.path);
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(plain.out, heading("PITHIES.DAT") + "Line #1:  " + std::string(100, 'w') + "\n\n" + closing(1));

    RunResult missing = run({dir.at("no-such.dat")});
    EXPECT_EQ(missing.exit_code, 255);
    EXPECT_EQ(missing.out, "Unable to locate " + upper(dir.at("no-such.dat")) + "\a\n\n" + help_screen(size_80_by_25));
}

TEST_F(PauditTest, should_say_when_the_file_cannot_be_read_to_its_end)
{
    // /proc/self/mem is a regular file whose first page never reads.
    RunResult r = run({"/proc/self/mem"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, heading("/PROC/SELF/MEM") + "Unable to read /PROC/SELF/MEM to its end\a\n");
}

TEST_F(PauditTest, should_list_what_it_read_before_a_read_error_then_say_so)
{
    // The disk fails after the first two lines: the wide one is listed,
    // the one after the failure never is, and there is no count.
    std::string wide = std::string(80, 'w') + "\n";
    std::string path = dir.write("failing.dat", "fits\n" + wide + "fits\n" + wide);
    RunResult r = run({path}, "", read_failure_env("failing.dat", 5 + 81));
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, heading(upper(path)) + "Line #2:  " + wide + "\n" + "Unable to read " + upper(path) +
                         " to its end\a\n");
}

TEST_F(PauditTest, should_refuse_a_directory_or_a_fifo_at_once)
{
    mkdir(dir.at("folder").c_str(), 0755);
    mkfifo(dir.at("fifo").c_str(), 0600);
    for (const std::string& path : {dir.at("folder"), dir.at("fifo")}) {
        RunResult r = run({path});
        EXPECT_EQ(r.exit_code, 255) << path;
        EXPECT_EQ(r.out, upper(path) + " is not a regular file\a\n\n" + help_screen(size_80_by_25));
    }
}

TEST_F(PauditTest, should_take_a_path_of_any_length_whole)
{
    std::string folder = dir.path;
    while (folder.size() < 400) {
        folder += "/a-rather-long-folder-name";
        mkdir(folder.c_str(), 0755);
    }
    std::string path = folder + "/quotes.dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("fits\r\n", f);
    std::fclose(f);
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, heading(upper(path)) + closing(0));
    RunResult missing = run({folder + "/missing.dat"});
    EXPECT_EQ(missing.exit_code, 255);
    EXPECT_EQ(missing.out, "Unable to locate " + upper(folder + "/missing.dat") + "\a\n\n" + help_screen(size_80_by_25));
}

// The file named is the file read: its name as typed comes first, and
// only a name that is not there is looked up ignoring case, which needs
// the folder to be listed. The report still shows the name in capitals.
TEST_F(PauditTest, should_read_the_file_named_before_any_that_only_matches_it_ignoring_case)
{
    std::string wide(80, 'w');
    TempDir tools;
    std::string paudit = program_copy(tools.path, PAUDIT_BINARY);
    mkdir(dir.at("Quotes").c_str(), 0755);
    mkdir(dir.at("quotes").c_str(), 0755);
    dir.write("Quotes/My.dat", wide + "\r\n");
    dir.write("quotes/my.dat", "fits\r\n");
    mkdir(dir.at("locked").c_str(), 0755);
    dir.write("locked/my.dat", wide + "\r\n");
    chmod(dir.at("locked").c_str(), 0711);
    chmod(dir.path.c_str(), 0755);
    struct Case {
        const char* path;
        std::string listing;
    };
    const Case cases[] = {
        {"quotes/my.dat", ""},
        {"Quotes/My.dat", "Line #1:  " + wide + "\n\n"},
        {"QUOTES/MY.DAT", "Line #1:  " + wide + "\n\n"},   // in capitals, the first in byte order
        {"locked/my.dat", "Line #1:  " + wide + "\n\n"},   // listing the folder is not allowed
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.directory = dir.path;
        options.unprivileged = true;
        RunResult r = run_program({paudit, c.path}, options);
        EXPECT_EQ(r.exit_code, 0) << c.path;
        EXPECT_EQ(r.out, heading(upper(c.path)) + c.listing + closing(c.listing.empty() ? 0 : 1)) << c.path;
    }
}

// A report that cannot be written is a failure, said on standard error,
// whether it fails part of the way (a report longer than the output's
// buffer) or in the last write.
TEST_F(PauditTest, should_fail_when_standard_output_cannot_be_written)
{
    std::string wide(80, 'w');
    for (int listed : {1, 2000}) {
        std::string path = dir.write("many.dat", repeat(wide + "\r\n", listed));
        RunOptions options;
        options.stdout_path = "/dev/full";
        RunResult r = run_program({PAUDIT_BINARY, path}, options);
        EXPECT_EQ(r.exit_code, 255) << listed;
        EXPECT_EQ(r.err, "paudit: standard output: No space left on device\n") << listed;
    }
}

// Many lines across many refills of the read-ahead buffer, against a
// plain model of the reads and the measure.
TEST_F(PauditTest, should_report_the_same_lines_as_a_plain_reading_of_a_large_file)
{
    std::mt19937 random(5);
    std::string data;
    while (data.size() < 600000) {
        unsigned kind = random() % 50;
        std::string line;
        if (kind == 0)
            line = std::string(random() % 3000, 'L');
        else if (kind == 1)
            line = repeat("b|", static_cast<int>(random() % 30));
        else if (kind == 2)
            line = std::string(60 + random() % 20, 'w') + (random() % 2 ? "\r" : "");
        else {
            int length = static_cast<int>(random() % 150);
            for (int i = 0; i < length; i++) {
                unsigned r = random() % 100;
                line += r < 4 ? '|' : r < 5 ? '\r' : static_cast<char>('a' + r % 26);
            }
        }
        data += line + (random() % 3 ? "\r\n" : "\n");
    }
    ModelAudit expected = audit_by_model(data);
    std::string path = dir.write("large.dat", data);
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_GT(expected.count, 100);
    EXPECT_EQ(r.out, heading(upper(path)) + expected.listing + closing(expected.count));
}

// Lines far longer than a read, and a file with no line at all: the
// tool looks at each byte a few times, however the file is cut into
// lines, and never again for every piece that a long line is read in.
TEST_F(PauditTest, should_look_at_each_byte_a_few_times_whatever_the_lines)
{
    const size_t size = 3 << 20;
    struct Shape {
        const char* what;
        std::string data;
    };
    const Shape shapes[] = {
        {"two lines of 1.5 MiB", repeat(std::string(size / 2 - 2, 'x') + "\r\n", 2)},
        {"one line with no LF", std::string(size, 'x')},
        {"NUL bytes only", std::string(size, '\0')},
        {"lines of 64 KiB", repeat(std::string(65534, 'x') + "\r\n", static_cast<int>(size >> 16))},
    };
    for (const Shape& shape : shapes) {
        std::string path = dir.write("shape.dat", shape.data);
        RunResult r = run({path}, "", byte_search_count_env(dir.at("count")));
        EXPECT_EQ(r.exit_code, 0) << shape.what;
        ModelAudit expected = audit_by_model(shape.data);
        EXPECT_TRUE(r.out == heading(upper(path)) + expected.listing + closing(expected.count)) << shape.what;
        unsigned long long looked_at = std::stoull(read_file(dir.at("count")));
        EXPECT_LE(looked_at, 6 * shape.data.size()) << shape.what;
    }
}

} // namespace
