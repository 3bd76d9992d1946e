// The sorting tool as a user runs it: in a directory of its own, with no
// terminal (an 80 x 25 screen) unless a test gives it one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/same_bytes.h"
#include "support/sieve_model.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/utf8_shadow.h"

namespace {

const char* const help_screen =
    "    PSIEVE " PROJECT_VERSION "  Sorts a data file by what fits the screen\n"
    "            Separates the good and bad pithies in a PITHIES data file.\n"
    "            Good ones (those formatted properly to fit on the current\n"
    "            screen) are placed in PITHIES.OK, and bad ones are left in\n"
    "            PITHIES.BAD.\n"
    "\n"
    "            Run as PSIEVE <filename>, or just PSIEVE if PITHIES.DAT is\n"
    "            in the current directory.\n";

const char* const done = "\b \nDone.\n";

std::string times(int count, char c)
{
    return std::string(static_cast<size_t>(count), c);
}

std::string repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += piece;
    return out;
}

std::string sorting(const std::string& shown_path)
{
    return "Sorting " + shown_path + " to PITHIES.OK and PITHIES.BAD  ";
}

// display_lines lines of width characters each, one bar between each two.
std::string entry_of(int display_lines, int width)
{
    std::string text = times(width, 'a');
    for (int i = 1; i < display_lines; i++)
        text += "|" + times(width, static_cast<char>('a' + i % 26));
    return text;
}

struct SieveTest : testing::Test {
    TempDir dir;

    RunResult run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), PSIEVE_BINARY);
        RunOptions options;
        options.directory = dir.path;
        RunResult result = run_program(arguments, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.err, "") << "nothing goes to standard error";
        return result;
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        DIR* d = opendir(dir.path.c_str());
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                found.insert(name);
        }
        closedir(d);
        return found;
    }

    bool exists(const std::string& name) const
    {
        struct stat st;
        return lstat(dir.at(name).c_str(), &st) == 0;
    }

    std::string ok() const { return read_file(dir.at("pithies.ok")); }
    std::string bad() const { return read_file(dir.at("pithies.bad")); }
};

TEST_F(SieveTest, should_copy_each_entry_whole_to_its_output_with_cr_lf_line_ends)
{
    std::string wide = times(71, 'w');
    struct Case {
        std::string data;
        std::string ok;
        std::string bad;
    };
    const Case cases[] = {
        {"first\n" + wide + "\nsecond|line\nx|" + wide + "\nthird\n",
         "first\r\nsecond|line\r\nthird\r\n", wide + "\r\nx|" + wide + "\r\n"},
        {"cr lf\r\nlone\rcr\r\n" + wide + "\r\nlast", "cr lf\r\nlonecr\r\nlast", wide + "\r\n"},
        {"kept\n" + wide + "\nmore\x1Alost\n" + wide + "\n", "kept\r\nmore", wide + "\r\n"},
        {"\x1A" "all lost\n", "", ""},
        {std::string("a\0b\n", 4) + times(35, 'x') + std::string(1, '\0') + times(35, 'x') + "\n",
         std::string("a\0b\r\n", 5), times(35, 'x') + std::string(1, '\0') + times(35, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        dir.write("data.dat", c.data);
        RunResult r = run({"data.dat"});
        EXPECT_EQ(r.exit_code, 0) << testing::PrintToString(c.data);
        EXPECT_EQ(ok(), c.ok) << testing::PrintToString(c.data);
        EXPECT_EQ(bad(), c.bad) << testing::PrintToString(c.data);
    }
}

// Data files of many blocks with every kind of line end, stray CRs, NULs,
// bars, long entries and now and then a Ctrl-Z, against the plain model.
TEST_F(SieveTest, should_sort_as_a_plain_model_of_the_rules_does)
{
    std::mt19937 random(11);
    for (int round = 0; round < 8; round++) {
        std::string data;
        while (data.size() < 300000) {
            unsigned kind = random() % 100;
            size_t length = kind < 2 ? 3000 + random() % 6000 : random() % 110;
            for (size_t i = 0; i < length; i++) {
                unsigned r = random() % 200;
                data += r < 1 ? '\r' : r < 2 ? '\0' : r < 8 ? '|' : static_cast<char>('a' + r % 26);
            }
            data += random() % 3 ? "\r\n" : "\n";
        }
        if (round % 3 == 0)
            data[data.size() - 5000] = 0x1A;
        if (round % 2 == 0)
            data.resize(data.size() - 1 - random() % 50);

        ModelSort expected = sort_by_model(data);

        dir.write("random.dat", data);
        RunResult r = run({"random.dat"});
        ASSERT_EQ(r.exit_code, 0) << "round " << round;
        ASSERT_TRUE(same_bytes(ok(), expected.ok)) << "round " << round;
        ASSERT_TRUE(same_bytes(bad(), expected.bad)) << "round " << round;
        ASSERT_EQ(r.out.size(), sorting("RANDOM.DAT").size() + 2 * static_cast<size_t>(expected.entries) + std::strlen(done))
            << "one spinner step an entry";
    }
}

// Data files of several read blocks made mostly of the usual entries
// (CR LF, two display lines, now and then one too wide), so that most
// go the quick way, with now and then an entry of another kind (a
// stray CR, a bare LF, a NUL, a leading bar, too many display lines,
// longer than a read, a Ctrl-Z), against the model.
TEST_F(SieveTest, should_sort_files_of_many_blocks_as_the_plain_model_does)
{
    std::mt19937 random(17);
    for (int round = 0; round < 4; round++) {
        std::string data;
        while (data.size() < 2500000) {
            unsigned kind = random() % 1000;
            std::string entry = std::string(random() % 70, 'a') + "|" + std::string(random() % 75, 'b');
            if (kind < 10)
                entry = std::string(68 + random() % 8, 'w');
            else if (kind < 13)
                entry.insert(random() % entry.size(), 1, '\r');
            else if (kind < 16)
                entry.insert(random() % entry.size(), 1, '\0');
            else if (kind < 19)
                entry = "|" + entry;
            else if (kind < 22)
                for (int i = 0; i < 20; i++)
                    entry += "|c";
            else if (kind < 23)
                entry = std::string(4000 + random() % 6000, 'l');
            data += entry + (kind >= 23 && kind < 26 ? "\n" : "\r\n");
        }
        if (round % 2 == 1)
            data[1500000 + random() % 500000] = 0x1A;
        if (round >= 2)
            data.resize(data.size() - 1 - random() % 50);
        ModelSort sorted = sort_by_model(data);

        dir.write("blocks.dat", data);
        RunResult r = run({"blocks.dat"});
        ASSERT_EQ(r.exit_code, 0) << "round " << round;
        ASSERT_TRUE(same_bytes(ok(), sorted.ok)) << "round " << round;
        ASSERT_TRUE(same_bytes(bad(), sorted.bad)) << "round " << round;
        std::string steps;
        for (int i = 0; i < sorted.entries; i++)
            steps += std::string("\b") + "-\\|/"[i % 4];
        ASSERT_EQ(r.out, sorting("BLOCKS.DAT") + steps + done) << "one spinner step an entry";
    }
}

// Where one read block (1 MiB) ends and the next begins: a long entry
// read again from its start in the block before, an entry cut by the
// edge, and a Ctrl-Z on either side of it.
TEST_F(SieveTest, should_sort_across_the_edge_of_a_read_block_as_the_plain_model_does)
{
    const size_t edge = 1024 * 1024;
    std::string usual = std::string(50, 'u') + "|" + std::string(50, 'v') + "\r\n";
    std::string fill;
    while (fill.size() < edge + 20000)
        fill += usual;
    struct Case {
        size_t at;          // where the odd bytes go
        std::string bytes;
        const char* what;
    };
    const Case cases[] = {
        {edge - 3000, std::string(9000, 'l') + "\r\n", "a long entry over the edge"},
        {edge - 3000, std::string(4000, 'l') + "\r" + std::string(4000, 'm') + "\r\n", "with a stray CR"},
        {edge - 50, std::string(30, 'c') + "\n", "an entry with a bare LF at the edge"},
        {edge - 1, "\x1A", "a Ctrl-Z just before the edge"},
        {edge, "\x1A", "a Ctrl-Z just after the edge"},
        {edge + 1, "\x1A", "a Ctrl-Z one byte further"},
    };
    for (const Case& c : cases) {
        std::string data = fill;
        data.insert(c.at, c.bytes);
        ModelSort sorted = sort_by_model(data);
        dir.write("edge.dat", data);
        RunResult r = run({"edge.dat"});
        ASSERT_EQ(r.exit_code, 0) << c.what;
        ASSERT_TRUE(same_bytes(ok(), sorted.ok)) << c.what;
        ASSERT_TRUE(same_bytes(bad(), sorted.bad)) << c.what;
        ASSERT_EQ(r.out.size(), sorting("EDGE.DAT").size() + 2 * static_cast<size_t>(sorted.entries) + std::strlen(done))
            << c.what;
    }
}

TEST_F(SieveTest, should_turn_the_spinner_once_for_each_entry_and_show_the_path_upper_cased)
{
    dir.write("five.dat", "1\n2\n3\n4\n5\n");
    RunResult r = run({"five.dat"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, sorting("FIVE.DAT") + "\b-\b\\\b|\b/\b-" + done);

    dir.write("pithies.dat", "only\r\n");
    RunResult by_default = run({});
    EXPECT_EQ(by_default.exit_code, 0);
    EXPECT_EQ(by_default.out, sorting("PITHIES.DAT") + "\b-" + done);
    EXPECT_EQ(ok(), "only\r\n");
}

TEST_F(SieveTest, should_leave_two_empty_outputs_for_an_empty_data_file)
{
    dir.write("pithies.ok", "old\r\n");
    dir.write("empty.dat", "");
    RunResult r = run({"empty.dat"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, sorting("EMPTY.DAT") + done);
    EXPECT_EQ(names(), (std::set<std::string>{"empty.dat", "pithies.ok", "pithies.bad"}));
    EXPECT_EQ(ok(), "");
    EXPECT_EQ(bad(), "");
}

TEST_F(SieveTest, should_show_the_help_screen_and_create_nothing)
{
    const std::vector<std::string> cases[] = {
        {"?"}, {"/?"}, {"-?"}, {"x?"}, {"?anything"}, {"/?", "data.dat"}, {"--help"}, {"--help", "data.dat"},
    };
    for (const auto& arguments : cases) {
        RunResult r = run(arguments);
        EXPECT_EQ(r.exit_code, 255) << arguments[0];
        EXPECT_EQ(r.out, help_screen) << arguments[0];
        EXPECT_TRUE(names().empty()) << arguments[0];
    }
}

TEST_F(SieveTest, should_give_its_version_and_create_nothing)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"}, {"--version", "?"}}) {
        RunResult r = run(arguments);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "psieve (pithies) " PROJECT_VERSION "\n");
        EXPECT_TRUE(names().empty());
    }
    RunOptions options;
    options.directory = dir.path;
    options.stdout_path = "/dev/full";
    RunResult full = run_program({PSIEVE_BINARY, "--version"}, options);
    EXPECT_EQ(full.exit_code, 255);
    EXPECT_EQ(full.err, "psieve: standard output: No space left on device\n");
}

TEST_F(SieveTest, should_take_a_path_of_any_length)
{
    std::string inner = times(200, 'd');
    std::string path = inner + "/" + times(150, 'e') + ".dat";
    mkdir(dir.at(inner).c_str(), 0755);
    dir.write(path, "long path\n");
    RunResult r = run({path});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, sorting(times(200, 'D') + "/" + times(150, 'E') + ".DAT") + "\b-" + done);
    EXPECT_EQ(ok(), "long path\r\n");
}

TEST_F(SieveTest, should_refuse_a_data_file_that_an_output_would_overwrite)
{
    const std::string data = "precious\r\nentries|here\r\n";
    struct Case {
        const char* data_name;   // holds the data
        const char* link_name;   // a hard or symbolic link to it, or none
        bool symbolic;
        const char* argument;
        const char* message;
    };
    const Case cases[] = {
        {"pithies.ok", nullptr, false, "pithies.ok", "Can't sort pithies.ok into itself: it is PITHIES.OK\a\n"},
        {"PITHIES.OK", nullptr, false, "PITHIES.OK", "Can't sort PITHIES.OK into itself: it is PITHIES.OK\a\n"},
        {"Pithies.Ok", nullptr, false, "pithies.OK", "Can't sort pithies.OK into itself: it is PITHIES.OK\a\n"},
        {"PITHIES.BAD", nullptr, false, "Pithies.Bad", "Can't sort Pithies.Bad into itself: it is PITHIES.BAD\a\n"},
        {"pithies.ok", "data.dat", false, "data.dat", "Can't sort data.dat into itself: it is PITHIES.OK\a\n"},
        {"Pithies.Bad", "data.dat", true, "data.dat", "Can't sort data.dat into itself: it is PITHIES.BAD\a\n"},
        {"data.dat", "pithies.ok", true, "data.dat", "Can't sort data.dat into itself: it is PITHIES.OK\a\n"},
        {"pithies.ok", "pithies.bad", true, "data.dat", "Can't sort: PITHIES.OK and PITHIES.BAD are one file\a\n"},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        std::swap(dir.path, fresh.path);
        dir.write(c.data_name, data);
        if (c.link_name != nullptr) {
            int linked = c.symbolic ? symlink(c.data_name, dir.at(c.link_name).c_str())
                                    : link(dir.at(c.data_name).c_str(), dir.at(c.link_name).c_str());
            ASSERT_EQ(linked, 0);
        }
        if (!exists("data.dat"))
            dir.write("data.dat", "other\r\n");
        std::set<std::string> before = names();
        RunResult r = run({c.argument});
        EXPECT_EQ(r.exit_code, 255) << c.argument;
        EXPECT_EQ(r.out, c.message);
        EXPECT_EQ(read_file(dir.at(c.data_name)), data) << c.data_name << " is left as it was";
        EXPECT_EQ(names(), before) << "nothing is created";
        std::swap(dir.path, fresh.path);
    }
}

TEST_F(SieveTest, should_sort_an_entry_longer_than_one_read_whole)
{
    // Single display lines, all too wide for 80 columns, among short
    // entries that fit; the last has no line end.
    const int lengths[] = {4094, 4095, 4096, 5000, 9000};
    std::string data;
    std::string ok_bytes;
    std::string bad_bytes;
    for (int length : lengths) {
        std::string entry = times(length, 'x');
        entry[static_cast<size_t>(length / 2)] = '\r';   // a lone CR, dropped
        data += "short " + std::to_string(length) + "\r\n" + entry + "\r\n";
        ok_bytes += "short " + std::to_string(length) + "\r\n";
        bad_bytes += times(length - 1, 'x') + "\r\n";
    }
    data += times(4095, 'y');
    bad_bytes += times(4095, 'y');
    dir.write("long.dat", data);
    RunResult r = run({"long.dat"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(ok(), ok_bytes);
    EXPECT_EQ(bad(), bad_bytes);
    EXPECT_EQ(r.out, sorting("LONG.DAT") + "\b-\b\\\b|\b/\b-\b\\\b|\b/\b-\b\\\b|" + done) << "one step an entry";
}

TEST_F(SieveTest, should_judge_a_long_entry_by_all_of_it_on_a_large_screen)
{
    // On a 255 x 255 screen the limits are 247 and 251.
    struct Case {
        std::string entry;
        bool fits;
        const char* what;
    };
    const Case cases[] = {
        {entry_of(100, 49), true, "5000 characters in 100 display lines of 49"},
        {entry_of(300, 19), false, "300 display lines: the first read alone holds fewer than 251"},
        {entry_of(40, 99) + "|" + times(250, 'z'), false, "a display line of 250 after the first read"},
    };
    for (const Case& c : cases) {
        dir.write("big.dat", "before\n" + c.entry + "\nafter\n");
        PtyOptions options;
        options.columns = 255;
        options.rows = 255;
        options.directory = dir.path;
        PtySession s(options);
        ASSERT_TRUE(s.start({PSIEVE_BINARY, "big.dat"}));
        ASSERT_TRUE(s.wait_for_text("Done.")) << c.what;
        ASSERT_TRUE(s.wait_for_state(JobState::exited)) << c.what;
        EXPECT_EQ(s.exit_code, 0) << c.what;
        // On a terminal the first mark is painted at once and the last
        // one at the end; a step between them that no one would see is
        // not painted.
        EXPECT_EQ(s.output, sorting("BIG.DAT") + "\b-\b|\b \r\nDone.\r\n") << "the terminal shows LF as CR LF";
        std::string whole = c.entry + "\r\n";
        EXPECT_EQ(ok(), c.fits ? "before\r\n" + whole + "after\r\n" : "before\r\nafter\r\n") << c.what;
        EXPECT_EQ(bad(), c.fits ? "" : whole) << c.what;
    }
}

const std::string mark = "\xEF\xBB\xBF";

// A data file that starts with the UTF-8 mark: entries measured in
// columns, copied as they stand (ill-formed bytes too, CRs dropped, CR
// LF line ends), and both outputs starting with the mark.
TEST_F(SieveTest, should_sort_a_utf8_data_file_into_outputs_that_start_with_the_mark)
{
    const std::string cjk = "\xE4\xB8\xAD";
    const std::string fits[] = {
        "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 "
        "\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.",
        "\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9 \xCF\x83\xCE\xB5\xCE\xB1\xCF\x85\xCF\x84\xCF\x8C\xCE\xBD|"
        "\xE5\xAD\xA6\xE3\x81\xB3\xE3\x81\xAF\xE5\x85\x89",
        repeat(cjk, 35),
        repeat("e\xCC\x81", 70),
        "ill \xE4\xB8 formed \x80\xFF and C1 \xC2\x9B",
    };
    const std::string too_wide[] = {
        repeat(cjk, 35) + "x",
        repeat("\xF0\x9F\x98\x80", 36),
        repeat("\xE2\x9D\xA4\xEF\xB8\x8F", 36),
    };
    std::string data = mark;
    std::string ok_bytes = mark;
    std::string bad_bytes = mark;
    for (size_t i = 0; i < 5; i++) {
        data += fits[i] + (i == 3 ? "\n" : "\r\n");
        ok_bytes += fits[i] + "\r\n";
        if (i < 3) {
            // A lone CR is dropped, as ever.
            data += too_wide[i].substr(0, 4) + "\r" + too_wide[i].substr(4) + "\r\n";
            bad_bytes += too_wide[i] + "\r\n";
        }
    }
    data += "last, no line end";
    ok_bytes += "last, no line end";
    dir.write("utf8.dat", data);
    RunResult r = run({"utf8.dat"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, sorting("UTF8.DAT") + "\b-\b\\\b|\b/\b-\b\\\b|\b/\b-" + done) << "one step an entry";
    EXPECT_TRUE(same_bytes(ok(), ok_bytes));
    EXPECT_TRUE(same_bytes(bad(), bad_bytes));

    struct Case {
        std::string data;
        std::string ok;
        std::string bad;
        const char* what;
    };
    const Case cases[] = {
        {mark, mark, mark, "the mark alone: an empty data file, outputs of the mark alone"},
        {mark + "\x1A" + "lost\r\n", mark, mark, "a Ctrl-Z right after the mark"},
        {mark + "\r\n", mark + "\r\n", mark, "an empty first entry"},
        {mark + mark + "x\r\n", mark + mark + "x\r\n", mark, "a second mark belongs to the first entry"},
        {"\xEF\xBB" "x\r\n", "\xEF\xBB" "x\r\n", "", "two of its bytes are no mark"},
        {"x" + mark + "\r\n", "x" + mark + "\r\n", "", "nor is it anywhere but at the start"},
    };
    for (const Case& c : cases) {
        dir.write("utf8.dat", c.data);
        RunResult again = run({"utf8.dat"});
        EXPECT_EQ(again.exit_code, 0) << c.what;
        EXPECT_EQ(ok(), c.ok) << c.what;
        EXPECT_EQ(bad(), c.bad) << c.what;
    }
}

// An entry longer than a read is measured as one text: a character the
// read's end cuts is one character. Each entry is a letter run and then
// characters that take no column, with the read's end (4095 bytes on)
// inside a combining mark or an emoji; counted as ill-formed parts the
// cut one would count two or four columns instead of none or two.
TEST_F(SieveTest, should_measure_a_character_across_the_end_of_a_read_as_one)
{
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        std::string entry;
        bool bad;
        const char* what;
    };
    const Case cases[] = {
        {times(70, 'x') + zero_width_filler(4094 - 70) + "\xCC\x81" + zero_width_filler(100), false,
         "a mark cut 1 | 1: 70 and the LF"},
        {times(71, 'x') + zero_width_filler(4094 - 71) + "\xCC\x81" + zero_width_filler(100), true,
         "the same with 71 letters"},
        {times(68, 'x') + zero_width_filler(4094 - 68) + emoji + zero_width_filler(100), false,
         "an emoji cut 1 | 3: 68, 2 and the LF"},
        {times(69, 'x') + zero_width_filler(4094 - 69) + emoji + zero_width_filler(100), true,
         "the same with 69 letters"},
        {times(68, 'x') + zero_width_filler(4093 - 68) + emoji + zero_width_filler(100), false,
         "an emoji cut 2 | 2"},
        {times(68, 'x') + zero_width_filler(4092 - 68) + emoji + zero_width_filler(100), false,
         "an emoji cut 3 | 1"},
    };
    for (const Case& c : cases) {
        for (bool first : {true, false}) {
            // First in the file, the entry's read starts after the mark.
            std::string before = first ? "" : "short\r\n";
            dir.write("cut.dat", mark + before + c.entry + "\r\n");
            RunResult r = run({"cut.dat"});
            EXPECT_EQ(r.exit_code, 0) << c.what;
            EXPECT_EQ(ok(), mark + before + (c.bad ? "" : c.entry + "\r\n")) << c.what << (first ? ", first" : "");
            EXPECT_EQ(bad(), mark + (c.bad ? c.entry + "\r\n" : "")) << c.what << (first ? ", first" : "");
        }
    }
}

// The tags of the entries in an output: each entry ends in ~ and its
// number.
std::set<int> tags_in(const std::string& output)
{
    std::set<int> tags;
    size_t start = output.compare(0, mark.size(), mark) == 0 ? mark.size() : 0;
    while (start < output.size()) {
        size_t end = output.find("\r\n", start);
        std::string line = output.substr(start, end - start);
        tags.insert(std::stoi(line.substr(line.rfind('~') + 1)));
        start = end == std::string::npos ? output.size() : end + 2;
    }
    return tags;
}

// The tool against itself: random UTF-8 entries of every kind of unit
// on random screens go to the outputs that their ASCII shadows go to.
TEST_F(SieveTest, should_sort_each_utf8_entry_where_it_sorts_its_ascii_shadow)
{
    std::mt19937 random(2022);
    for (int round = 0; round < 12; round++) {
        std::string data = mark;
        std::string shadows;
        for (int i = 0; i < 150; i++) {
            std::string entry = random_utf8_entry(random, 1014) + "~" + std::to_string(i);
            data += entry + "\r\n";
            shadows += utf8_shadow(entry) + "\r\n";
        }
        PtyOptions options;
        options.columns = 10 + static_cast<int>(random() % 130);
        options.rows = 3 + static_cast<int>(random() % 40);
        options.directory = dir.path;
        std::set<int> kept[2];
        for (int shadow = 0; shadow < 2; shadow++) {
            dir.write("random.dat", shadow ? shadows : data);
            PtySession s(options);
            ASSERT_TRUE(s.start({PSIEVE_BINARY, "random.dat"}));
            ASSERT_TRUE(s.wait_for_state(JobState::exited));
            ASSERT_EQ(s.exit_code, 0);
            kept[shadow] = tags_in(ok());
            EXPECT_EQ(kept[shadow].size() + tags_in(bad()).size(), 150u);
        }
        EXPECT_EQ(kept[0], kept[1]) << "on " << options.columns << " x " << options.rows;
    }
}

TEST_F(SieveTest, should_report_a_write_error_instead_of_done)
{
    ASSERT_EQ(symlink("/dev/full", dir.at("pithies.ok").c_str()), 0);
    dir.write("data.dat", "fits\r\n");
    RunResult r = run({"data.dat"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, sorting("DATA.DAT") + "\b-\b \nWrite error on PITHIES.OK: No space left on device\a\n");

    // A failure part-way, once PITHIES.OK has more than its buffer holds,
    // and in a data file large enough that the outputs are written behind
    // its reads: PITHIES.BAD still gets what was sorted into it.
    for (int entries : {20000, 200000}) {
        std::string many;
        for (int i = 0; i < entries; i++)
            many += "fits\r\n";
        dir.write("long.dat", times(80, 'w') + "\r\n" + many);
        RunResult part_way = run({"long.dat"});
        EXPECT_EQ(part_way.exit_code, 255) << entries;
        const std::string message = "\b \nWrite error on PITHIES.OK: No space left on device\a\n";
        ASSERT_GT(part_way.out.size(), message.size());
        EXPECT_EQ(part_way.out.substr(part_way.out.size() - message.size()), message) << entries;
        EXPECT_EQ(part_way.out.find("Done."), std::string::npos) << entries;
        EXPECT_EQ(bad(), times(80, 'w') + "\r\n") << entries;
    }
}

// Standard output that cannot be written is a failure, said on standard
// error once both outputs are complete, whether it fails part of the
// way (more spinner steps than its buffer holds) or in the last write.
TEST_F(SieveTest, should_fail_after_sorting_when_standard_output_cannot_be_written)
{
    for (int entries : {1, 50000}) {
        std::string fitting;
        for (int i = 0; i < entries; i++)
            fitting += "fits " + std::to_string(i) + "\r\n";
        dir.write("data.dat", fitting + times(80, 'w') + "\r\n");
        RunOptions options;
        options.directory = dir.path;
        options.stdout_path = "/dev/full";
        RunResult r = run_program({PSIEVE_BINARY, "data.dat"}, options);
        EXPECT_EQ(r.exit_code, 255) << entries;
        EXPECT_EQ(r.err, "psieve: standard output: No space left on device\n") << entries;
        EXPECT_TRUE(ok() == fitting) << entries << " entries: PITHIES.OK";
        EXPECT_EQ(bad(), times(80, 'w') + "\r\n") << entries;
    }
}

TEST_F(SieveTest, should_report_a_read_error_instead_of_done)
{
    // Its first page is never mapped, so reading it fails with EIO.
    RunResult r = run({"/proc/self/mem"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, sorting("/PROC/SELF/MEM") + "\b \nRead error in /PROC/SELF/MEM\a\n");
}

TEST_F(SieveTest, should_keep_what_it_sorted_before_a_read_error_and_say_so)
{
    // The disk fails after the first two entries.
    dir.write("failing.dat", "one\r\n" + times(80, 'w') + "\r\nthree\r\n");
    RunOptions options;
    options.directory = dir.path;
    options.env = read_failure_env("failing.dat", 5 + 82);
    RunResult r = run_program({PSIEVE_BINARY, "failing.dat"}, options);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, sorting("FAILING.DAT") + "\b-\b\\\b \nRead error in FAILING.DAT\a\n");
    EXPECT_EQ(ok(), "one\r\n");
    EXPECT_EQ(bad(), times(80, 'w') + "\r\n");
}

// What a folder holds, name by name: the kind, the mode and the content
// of each file, and where each symbolic link points.
std::map<std::string, std::string> folder_state(const std::string& folder)
{
    std::map<std::string, std::string> state;
    for (const std::string& name : names_in(folder)) {
        std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        std::string mode = std::to_string(st.st_mode);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t length = readlink(path.c_str(), target, sizeof target);
            state[name] = "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
        } else if (S_ISREG(st.st_mode)) {
            state[name] = "file " + mode + ": " + read_file(path);
        } else {
            state[name] = "other " + mode;
        }
    }
    return state;
}

// Every run that is refused leaves the data file and both outputs as
// they were, the last run's results among them, and takes away what it
// created itself. Run without privileges, so that permissions count.
TEST_F(SieveTest, should_leave_every_file_as_it_was_when_it_refuses)
{
    struct Case {
        const char* what;
        void (*set_up)(const TempDir& folder);
        const char* argument;
        std::string message;
        const char* held = nullptr;    // an output another run holds
        mode_t folder_mode = 0;        // the folder's mode during the run, when not 0
    };
    const std::string open_error = "File open error\a\n";
    const std::string one_file = "Can't sort: PITHIES.OK and PITHIES.BAD are one file\a\n";
    const Case cases[] = {
        {"a missing data file", [](const TempDir&) {}, "missing.dat", open_error},
        {"a missing data file, no outputs yet",
         [](const TempDir& f) {
             unlink(f.at("pithies.ok").c_str());
             unlink(f.at("pithies.bad").c_str());
         },
         "missing.dat", open_error},
        {"--verbose, a name like any other", [](const TempDir&) {}, "--verbose", open_error},
        {"a folder", [](const TempDir& f) { mkdir(f.at("folder").c_str(), 0755); }, "folder",
         "Can't sort folder: not a regular file\a\n"},
        {"a FIFO", [](const TempDir& f) { mkfifo(f.at("fifo").c_str(), 0600); }, "fifo",
         "Can't sort fifo: not a regular file\a\n"},
        {"PITHIES.OK, named with a trailing slash", [](const TempDir& f) { f.write("pithies.ok", "precious\r\n"); },
         "pithies.ok/", open_error},
        {"PITHIES.BAD, named as a folder", [](const TempDir& f) { f.write("pithies.bad", "precious\r\n"); },
         "./pithies.bad/.", open_error},
        {"PITHIES.OK, write-only", [](const TempDir& f) { chmod(f.write("pithies.ok", "precious\r\n").c_str(), 0200); },
         "pithies.ok", open_error},
        {"PITHIES.OK in another case, in a folder that cannot be listed",
         [](const TempDir& f) { f.write("pithies.ok", "precious\r\n"); }, "PITHIES.OK", open_error, nullptr, 0311},
        {"a read-only PITHIES.OK", [](const TempDir& f) { chmod(f.at("pithies.ok").c_str(), 0444); }, "data.dat",
         open_error},
        {"PITHIES.OK a link to a PITHIES.BAD that is not there yet",
         [](const TempDir& f) {
             unlink(f.at("pithies.ok").c_str());
             unlink(f.at("pithies.bad").c_str());
             ASSERT_EQ(symlink("pithies.bad", f.at("pithies.ok").c_str()), 0);
         },
         "data.dat", one_file},
        {"PITHIES.BAD a link to a PITHIES.OK that is not there yet",
         [](const TempDir& f) {
             unlink(f.at("pithies.ok").c_str());
             unlink(f.at("pithies.bad").c_str());
             ASSERT_EQ(symlink("pithies.ok", f.at("pithies.bad").c_str()), 0);
         },
         "data.dat", one_file},
        {"PITHIES.OK held by another run", [](const TempDir&) {}, "data.dat",
         "Can't sort: PITHIES.OK is in use by another run\a\n", "pithies.ok"},
        {"PITHIES.BAD held by another run, no PITHIES.OK yet",
         [](const TempDir& f) { unlink(f.at("pithies.ok").c_str()); }, "data.dat",
         "Can't sort: PITHIES.BAD is in use by another run\a\n", "pithies.bad"},
    };
    TempDir tools;
    std::string psieve = program_copy(tools.path, PSIEVE_BINARY);
    for (const Case& c : cases) {
        TempDir folder;
        folder.write("data.dat", "new|entry\r\n" + times(80, 'n') + "\r\n");
        folder.write("pithies.ok", "the last run's|fitting entry\r\n");
        folder.write("pithies.bad", times(90, 'b') + "\r\n");
        c.set_up(folder);
        hand_to_run_user(folder.path);
        std::map<std::string, std::string> before = folder_state(folder.path);
        int held = -1;
        if (c.held != nullptr) {
            held = open(folder.at(c.held).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(flock(held, LOCK_EX), 0) << c.what;
        }
        if (c.folder_mode != 0)
            chmod(folder.path.c_str(), c.folder_mode);

        RunOptions options;
        options.directory = folder.path;
        options.unprivileged = true;
        RunResult r = run_program({psieve, c.argument}, options);
        chmod(folder.path.c_str(), 0700);
        if (held >= 0)
            close(held);
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(r.out, c.message) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(folder_state(folder.path), before) << c.what;
    }
}

// An output that is replaced while the run opens it (another program
// renames a file or a symbolic link over it) is refused, and said to be
// replaced, not held by another run: here the rename comes just as the
// run locks the file it opened. Nothing is emptied: neither the file
// the run opened nor the one now under the output's name.
TEST_F(SieveTest, should_refuse_an_output_replaced_while_it_was_opened_and_say_so)
{
    struct Case {
        const char* what;
        const char* output;                    // the output that is replaced
        bool output_is_link;                   // it was a symbolic link to "target"
        bool link_over;                        // a symbolic link is renamed over it
        const char* message;
    };
    const Case cases[] = {
        {"a file over PITHIES.OK", "pithies.ok", false, false,
         "Can't sort: PITHIES.OK was replaced while it was being opened\a\n"},
        {"a symbolic link over PITHIES.OK", "pithies.ok", false, true,
         "Can't sort: PITHIES.OK was replaced while it was being opened\a\n"},
        {"a file over PITHIES.OK, a symbolic link before", "pithies.ok", true, false,
         "Can't sort: PITHIES.OK was replaced while it was being opened\a\n"},
        {"a file over PITHIES.BAD", "pithies.bad", false, false,
         "Can't sort: PITHIES.BAD was replaced while it was being opened\a\n"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        folder.write("data.dat", "new|entry\r\n" + times(80, 'n') + "\r\n");
        folder.write("pithies.ok", "last run's|fitting entry\r\n");
        folder.write("pithies.bad", times(90, 'b') + "\r\n");
        folder.write("target", "the link's target\r\n");
        if (c.output_is_link) {
            unlink(folder.at(c.output).c_str());
            ASSERT_EQ(symlink("target", folder.at(c.output).c_str()), 0);
        }
        folder.write("other", "another program's file\r\n");
        if (c.link_over) {
            ASSERT_EQ(symlink("other", folder.at("link").c_str()), 0);
        }
        const char* replacement = c.link_over ? "link" : "other";
        // The run locks the file it opened: "target" through a link.
        const char* opened = c.output_is_link ? "target" : c.output;
        RunOptions options;
        options.directory = folder.path;
        options.env = swap_on_lock_env(opened, folder.at(replacement), folder.at(c.output));
        RunResult r = run_program({PSIEVE_BINARY, "data.dat"}, options);
        EXPECT_EQ(r.exit_code, 255) << c.what;
        EXPECT_EQ(r.out, c.message) << c.what;
        EXPECT_EQ(read_file(folder.at(c.output)), "another program's file\r\n") << c.what;
        EXPECT_EQ(read_file(folder.at("target")), "the link's target\r\n") << c.what;
        bool ok_replaced = std::string(c.output) == "pithies.ok";
        EXPECT_EQ(read_file(folder.at(ok_replaced ? "pithies.bad" : "pithies.ok")),
                  ok_replaced ? times(90, 'b') + "\r\n" : "last run's|fitting entry\r\n")
            << c.what << ": the other output";
    }
}

// Entries far longer than a read, and a file with no line end at all:
// the tool looks at each byte a few times (an entry that does not fit a
// read is read twice, to measure it and to copy it), however the file
// is cut into lines, and never again for every piece of a long entry.
TEST_F(SieveTest, should_look_at_each_byte_a_few_times_whatever_the_lines)
{
    const size_t size = 3 << 20;
    std::string half = times(static_cast<int>(size / 2 - 2), 'x');
    std::string line_64k = times(65534, 'x');
    struct Shape {
        const char* what;
        std::string data;
    };
    const Shape shapes[] = {
        {"two lines of 1.5 MiB", half + "\r\n" + half + "\r\n"},
        {"one line with no LF", times(static_cast<int>(size), 'x')},
        {"NUL bytes only", times(static_cast<int>(size), '\0')},
        {"lines of 64 KiB", [&] {
             std::string data;
             while (data.size() < size)
                 data += line_64k + "\r\n";
             return data;
         }()},
    };
    for (const Shape& shape : shapes) {
        dir.write("shape.dat", shape.data);
        RunOptions options;
        options.directory = dir.path;
        options.env = byte_search_count_env(dir.at("count"));
        RunResult r = run_program({PSIEVE_BINARY, "shape.dat"}, options);
        EXPECT_EQ(r.exit_code, 0) << shape.what;
        ModelSort expected = sort_by_model(shape.data);
        EXPECT_TRUE(same_bytes(bad(), expected.bad)) << shape.what;
        EXPECT_TRUE(same_bytes(ok(), expected.ok)) << shape.what;
        unsigned long long looked_at = std::stoull(read_file(dir.at("count")));
        EXPECT_LE(looked_at, 10 * shape.data.size()) << shape.what;
    }
}

// On a terminal only the latest mark can be seen, so it is painted at
// most some dozens of times a second, not once for every entry: with
// the clock stopped, the first mark and the last one. Redirected, every
// step is written.
TEST_F(SieveTest, should_paint_the_spinner_on_a_terminal_only_as_often_as_it_can_be_seen)
{
    const int entries = 100002;
    std::string data;
    for (int i = 0; i < entries; i++)
        data += i % 7 ? "fits\r\n" : "a bare LF\n";
    dir.write("many.dat", data);
    PtyOptions options;
    options.directory = dir.path;
    options.env = frozen_clock_env("2024-02-29 10:00:00");
    PtySession s(options);
    ASSERT_TRUE(s.start({PSIEVE_BINARY, "many.dat"}));
    ASSERT_TRUE(s.wait_for_state(JobState::exited, 60000));
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(s.output, sorting("MANY.DAT") + "\b-\b\\\b \r\nDone.\r\n");
    EXPECT_EQ(s.emulator->row_text(1), "Sorting MANY.DAT to PITHIES.OK and PITHIES.BAD");
    EXPECT_EQ(s.emulator->row_text(2), "Done.");

    RunResult redirected = run({"many.dat"});
    std::string steps;
    for (int i = 0; i < entries; i++)
        steps += std::string("\b") + "-\\|/"[i % 4];
    EXPECT_TRUE(redirected.out == sorting("MANY.DAT") + steps + done) << "one step an entry";
}

TEST_F(SieveTest, should_sort_into_outputs_that_are_links_to_devices_or_to_files_not_there_yet)
{
    dir.write("data.dat", "fits\r\n" + times(80, 'w') + "\r\n");
    ASSERT_EQ(symlink("/dev/null", dir.at("pithies.ok").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.at("pithies.bad").c_str()), 0);
    RunResult discarded = run({"data.dat"});
    EXPECT_EQ(discarded.exit_code, 0);
    EXPECT_EQ(discarded.out, sorting("DATA.DAT") + "\b-\b\\" + done);

    unlink(dir.at("pithies.ok").c_str());
    ASSERT_EQ(symlink("kept.ok", dir.at("pithies.ok").c_str()), 0);
    RunResult through_link = run({"data.dat"});
    EXPECT_EQ(through_link.exit_code, 0);
    EXPECT_EQ(read_file(dir.at("kept.ok")), "fits\r\n");
}
} // namespace
