// The viewer as a user runs it with no terminal: standard input from a
// pipe, standard output captured, the clock set with libfaketime.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_program.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace {

const char* const help_screen =
    "   \n"
    "   PITHIES.EXE " PROJECT_VERSION "  Shows a saying from a file, chosen at random\n"
    "\n"
    "   Options:\n"
    "            /Text   Display saying in text mode, no window\n"
    "                    Note: requires no keypress to continue\n"
    "\n"
    "              /C#   Use colorset #, where # is 1 to 7.\n"
    "\n"
    "               /A   Display all pithies sequentially\n"
    "\n"
    "       <filespec>   Specify alternate \"pithies\" file\n"
    "                    Default is PITHIES.DAT in same dir as .EXE file\n"
    "\n"
    "          ? or /?   Display this help screen\n";

const char* const prompt = "\n\nPress a key....  Q to quit";

// A Monday.
const char* const monday = "2024-01-15 10:00:00";

struct ViewerTest : testing::Test {
    TempDir dir;

    RunResult run(std::vector<std::string> arguments, const std::string& keys = "",
                  const char* today = monday, Stdin kind = Stdin::bytes)
    {
        arguments.insert(arguments.begin(), PITHIES_BINARY);
        RunOptions options;
        options.input = keys;
        options.stdin_kind = kind;
        if (today != nullptr)
            options.env = faketime_env(today);
        RunResult result = run_program(arguments, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.err, "") << "nothing goes to standard error";
        return result;
    }

    // The walk over a data file in text mode with the given keys.
    RunResult walk(const std::string& data, const std::string& keys)
    {
        return run({"/A", "/T", dir.write("walk.dat", data)}, keys);
    }
};

std::string shown(const std::string& day, const std::string& entry_text)
{
    return "\n" + day + "'s Thought...\n\n" + entry_text + "\n";
}

// What the walk writes for one entry and the key that follows it.
std::string walked(const std::string& entry_text)
{
    return shown("Monday", entry_text) + prompt + "\n";
}

TEST_F(ViewerTest, should_show_the_help_screen_for_a_question_or_a_bad_option)
{
    const std::vector<std::string> cases[] = {
        {"?"}, {"?abc"}, {"/?"}, {"-x"}, {"/"}, {"-"}, {"/C"}, {"/C0"}, {"/C8"}, {"/Cx"}, {"/T", "/Q", "/A"},
        {"--help"}, {"/T", "--help"}, {"--verbose"}, {"--x"}, {"--help", "--version"},
    };
    for (const auto& arguments : cases) {
        RunResult r = run(arguments);
        EXPECT_EQ(r.exit_code, 0) << arguments[0];
        EXPECT_EQ(r.out, help_screen) << arguments[0];
    }
}

TEST_F(ViewerTest, should_give_its_version_before_the_date_or_the_data_file)
{
    const std::vector<std::string> cases[] = {
        {"--version"}, {"/T", "--version"}, {"--version", "?"}, {dir.at("missing.dat"), "--version"},
    };
    for (const auto& arguments : cases) {
        RunResult r = run(arguments, "", "1979-06-01 12:00:00");
        EXPECT_EQ(r.exit_code, 0) << arguments[0];
        EXPECT_EQ(r.out, "pithies (pithies) " PROJECT_VERSION "\n") << arguments[0];
    }
}

TEST_F(ViewerTest, should_check_the_options_then_the_date_then_the_data_file)
{
    RunResult help = run({"/Z", dir.at("missing.dat")}, "", "1979-06-01 12:00:00");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out, help_screen);

    RunResult date = run({"/T", dir.at("missing.dat")}, "", "1979-12-31 12:00:00");
    EXPECT_EQ(date.exit_code, 255);
    EXPECT_EQ(date.out, "PITHIES ERROR: Unable to determine current day.\n");

    RunResult file = run({"/T", dir.at("missing.dat")});
    EXPECT_EQ(file.exit_code, 1);
    EXPECT_EQ(file.out, "Can't find " + dir.at("missing.dat") + ".\n");
}

TEST_F(ViewerTest, should_refuse_what_is_not_a_readable_file_without_waiting)
{
    mkdir(dir.at("folder").c_str(), 0755);
    mkfifo(dir.at("fifo").c_str(), 0600);
    dir.write("unreadable.dat", "secret\r\n");
    chmod(dir.at("unreadable.dat").c_str(), 0);
    std::vector<std::string> paths = {dir.at("folder"), dir.at("fifo")};
    if (geteuid() != 0)
        paths.push_back(dir.at("unreadable.dat"));
    for (const std::string& path : paths) {
        RunResult r = run({"/T", path});
        EXPECT_EQ(r.exit_code, 1) << path;
        EXPECT_EQ(r.out, "Can't find " + path + ".\n");
    }
}

TEST_F(ViewerTest, should_name_the_weekday_of_the_date)
{
    struct Case {
        const char* today;
        const char* day;
    };
    const Case cases[] = {
        {"1980-01-01 09:00:00", "Tuesday"},  {"2000-02-29 23:59:00", "Tuesday"},
        {"2024-02-29 00:00:30", "Thursday"}, {"2038-01-19 12:00:00", "Tuesday"},
        {"2038-01-20 12:00:00", "Wednesday"}, {"2040-06-01 12:00:00", "Friday"},
        {"2024-01-14 12:00:00", "Sunday"},   {"2024-01-20 12:00:00", "Saturday"},
    };
    // Without a line end every offset gives the one entry.
    std::string data = dir.write("one.dat", "Hello|World");
    for (const Case& c : cases) {
        RunResult r = run({"/T", data}, "", c.today);
        EXPECT_EQ(r.exit_code, 0) << c.today;
        EXPECT_EQ(r.out, shown(c.day, "Hello\nWorld")) << c.today;
    }
}

TEST_F(ViewerTest, should_show_one_entry_and_end_without_a_key)
{
    // On the real clock, so that the draws differ from run to run.
    // Without a final line end no offset gives the empty entry after it.
    std::string data = dir.write("three.dat", "First\r\nSecond|line\r\nThird");
    const std::string entries[] = {"First\n", "Second\nline\n", "Third"};
    const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 20; i++) {
        RunResult r = run({"-t", data}, "", nullptr, Stdin::closed);
        ASSERT_EQ(r.exit_code, 0);
        bool known = false;
        for (int e = 0; e < 3; e++) {
            for (const char* day : days) {
                if (r.out == shown(day, entries[e]))
                    known = seen[e] = true;
            }
        }
        ASSERT_TRUE(known) << r.out;
    }
    EXPECT_TRUE(seen[1] || seen[2]) << "offset 0 is never drawn, but later entries are";
}

TEST_F(ViewerTest, should_show_plain_text_in_place_of_the_window_without_a_terminal)
{
    // A saying far too large for any window is still shown.
    std::string wide(300, 'w');
    std::string data = dir.write("one.dat", wide + "|line");
    for (const char* colorset : {"/C1", "/C7"}) {
        RunResult r = run({colorset, data});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, shown("Monday", wide + "\nline"));
    }
    RunResult all = run({"/A", data}, "x");
    EXPECT_EQ(all.exit_code, 0);
    EXPECT_EQ(all.out, walked(wide + "\nline"));
}

TEST_F(ViewerTest, should_end_a_pick_from_a_file_of_under_two_bytes)
{
    RunResult empty = run({"/T", dir.write("empty.dat", "")});
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, shown("Monday", ""));
    RunResult one = run({"/T", dir.write("one.dat", "X")});
    EXPECT_EQ(one.exit_code, 0);
    EXPECT_EQ(one.out, shown("Monday", "X"));
}

// The viewer on a clock that stands still, so that every draw from it is
// the same: at the given time of 2024-01-15 (a Monday) in UTC.
RunResult run_at_frozen_time(const std::vector<std::string>& arguments, const std::string& at)
{
    std::vector<std::string> argv = arguments;
    argv.insert(argv.begin(), PITHIES_BINARY);
    RunOptions options;
    options.env = frozen_clock_env(at);
    options.timeout_ms = 5000;
    return run_program(argv, options);
}

// A draw that would show nothing (the file's last line end, a blank
// line, the Ctrl-Z after the last line) is drawn again, and the pick
// shows a saying; a first draw that shows text shows the entry it always
// did. The times give first draws at the offsets named.
TEST_F(ViewerTest, should_show_a_saying_where_a_draw_finds_nothing_to_show)
{
    struct Case {
        const char* data;
        const char* at;
        std::vector<std::string> shown;   // any one of these
        const char* what;
    };
    const Case cases[] = {
        {"Only saying\r\n", "2024-01-15 10:00:00.04", {"Only saying\n"}, "offset 12: the last line end"},
        {"First\r\n\r\nThird\r\n", "2024-01-15 10:00:00.05", {"First\n", "Third\n"},
         "offset 6: the LF in front of a blank line"},
        {"First\r\n\r\nThird\r\n", "2024-01-15 10:00:00.43", {"First\n", "Third\n"},
         "offset 7: a blank line"},
        {"Saying\r\n\x1a", "2024-01-15 10:00:00.02", {"Saying\n"}, "offset 8: the Ctrl-Z"},
        {"First\r\n\r\nThird\r\n", "2024-01-15 10:00:00.03", {"Third\n"}, "offset 14: text, as ever"},
        {"First\r\n\r\nThird\r\n", "2024-01-15 10:00:00.01", {"First\n"}, "offset 1: text, as ever"},
    };
    for (const Case& c : cases) {
        RunResult r = run_at_frozen_time({"/T", dir.write("pick.dat", c.data)}, c.at);
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.exit_code, 0) << c.what;
        bool expected = false;
        for (const std::string& entry : c.shown)
            expected = expected || r.out == shown("Monday", entry);
        EXPECT_TRUE(expected) << c.what << ": " << testing::PrintToString(r.out);
    }
}

// A clock that stands still at a whole second seeds every draw from it
// with 0, and so gives offset 0 for ever; the pick still ends, and shows
// the entry with text wherever it stands among blank lines, or an empty
// entry from a file without any.
TEST_F(ViewerTest, should_end_a_pick_on_a_clock_that_stands_still)
{
    std::string blanks;
    for (int i = 0; i < 50000; i++)
        blanks += "\r\n";
    struct Case {
        std::string data;
        const char* at;
        std::string entry;
        const char* what;
    };
    const Case cases[] = {
        {"only line\r\n", "1980-01-01 00:00:00", "only line\n", "every draw from the clock is 0"},
        {"x\r\n" + blanks, "2024-01-15 10:00:00.37", "x\n", "text only before every draw"},
        {blanks + "y\r\n" + blanks, "2024-01-15 10:00:00.37", "y\n", "text only in the middle"},
        {blanks + " | \r\n\x1a", "2024-01-15 10:00:00.37", "", "no text at all"},
    };
    for (const Case& c : cases) {
        RunResult r = run_at_frozen_time({"/T", dir.write("still.dat", c.data)}, c.at);
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.exit_code, 0) << c.what;
        std::string day = c.at[0] == '1' ? "Tuesday" : "Monday";
        if (c.entry.empty()) {
            EXPECT_TRUE(r.out == shown(day, "\n") || r.out == shown(day, " \n \n") || r.out == shown(day, "\x1a"))
                << c.what << ": " << testing::PrintToString(r.out);
        } else {
            EXPECT_EQ(r.out, shown(day, c.entry)) << c.what;
        }
    }
}

// A UTF-8 data file is shown as the bytes after its mark would be: the
// same picks at every time (the draw is over the length less the mark),
// the same walk (its end, a lone LF first, a long line), the same answer
// for a file of under two bytes after the mark, and the mark never shown.
TEST_F(ViewerTest, should_show_a_marked_file_as_the_bytes_after_its_mark)
{
    std::string blanks;
    for (int i = 0; i < 3000; i++)
        blanks += "\r\n";
    const std::string sample = read_file(SAMPLE_DATA);
    const std::string cases[] = {
        sample,
        "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xD0\xBD\xD0\xB5 \xD0\xB3\xD0\xBE\xD1\x80\xD1\x8F\xD1\x82.\r\n"
        "\xE5\xAD\xA6\xE3\x81\xB3|\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9\r\nBC\r\n",
        "A\r\nB\r\n",
        "A\r\nBC\r\n",
        "A\r\nBCD",
        "\nAB\r\nCD\r\n",
        "A\r\n" + std::string(1500, 'x') + "\r\nBC\r\n",
        "X",
        "",
        "x\r\n" + blanks,
        blanks + " | \r\n\x1a",
    };
    const char* const times[] = {"2024-01-15 10:00:00.00", "2024-01-15 10:00:00.37", "2024-01-15 10:00:00.99",
                                 "2024-01-15 10:17:42.05", "2024-01-15 23:59:59.50", "2024-01-15 03:30:12.61"};
    for (const std::string& data : cases) {
        std::string plain = dir.write("plain.dat", data);
        std::string marked = dir.write("marked.dat", "\xEF\xBB\xBF" + data);
        std::string what = data.size() > 40 ? std::to_string(data.size()) + " bytes" : testing::PrintToString(data);
        RunResult plain_walk = walk(data, std::string(300, 'x'));
        RunResult marked_walk = run({"/A", "/T", marked}, std::string(300, 'x'));
        EXPECT_EQ(marked_walk.exit_code, 0) << what;
        EXPECT_TRUE(same_bytes(marked_walk.out, plain_walk.out)) << what;
        for (const char* at : times) {
            RunResult plain_pick = run_at_frozen_time({"/T", plain}, at);
            RunResult marked_pick = run_at_frozen_time({"/T", marked}, at);
            EXPECT_EQ(marked_pick.exit_code, 0) << what << " at " << at;
            EXPECT_EQ(marked_pick.out, plain_pick.out) << what << " at " << at;
        }
    }
    RunResult only_mark = run({"/T", dir.write("mark.dat", "\xEF\xBB\xBF")});
    EXPECT_EQ(only_mark.out, shown("Monday", "")) << "a file of the mark alone is empty";
}

// On a file without text, each draw would step back over the same giant
// entry again: the pick reads it about once however many draws it makes,
// back from the first draw to the entry's start and on from the draw to
// its end. Sparse files of NULs; in one a lone LF comes first, whose
// entry the step back reaches from the line after it too, and the
// search for an entry with text after it goes over that line once more.
TEST_F(ViewerTest, should_read_a_file_without_text_a_few_times_however_many_draws)
{
    const long long size = 64LL << 20;
    struct Case {
        const char* first;
        int passes;
    };
    for (const Case& c : {Case{"", 1}, Case{"\n", 2}}) {
        std::string path = dir.write("nul.dat", c.first);
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        RunOptions options;
        options.env = read_count_env("nul.dat", dir.at("count"));
        RunResult r = run_program({PITHIES_BINARY, "/T", path}, options);
        EXPECT_EQ(r.exit_code, 0);
        std::string entry = std::string("Thought...\n\n") + c.first + "\n";
        EXPECT_EQ(r.out.substr(r.out.size() - entry.size()), entry) << "the empty entry";
        std::ifstream count(dir.at("count"));
        long long calls = -1;
        long long bytes = -1;
        count >> calls >> bytes;
        EXPECT_GT(calls, 0) << "reads counted";
        // A window read backwards takes a little of the one after it.
        EXPECT_LE(bytes, c.passes * size + size / 8)
            << calls << " reads of " << bytes << " bytes from " << size << " bytes";
    }
}

// Output that cannot be written is a failure, said on standard error.
TEST_F(ViewerTest, should_fail_when_standard_output_cannot_be_written)
{
    std::string data = dir.write("one.dat", "Hello|World");
    const std::vector<std::string> cases[] = {{"/T", data}, {"/A", "/T", data}, {"?"}, {"--version"}};
    for (const auto& arguments : cases) {
        std::vector<std::string> argv = arguments;
        argv.insert(argv.begin(), PITHIES_BINARY);
        RunOptions options;
        options.env = faketime_env(monday);
        options.input = "x";
        options.stdout_path = "/dev/full";
        RunResult r = run_program(argv, options);
        EXPECT_EQ(r.exit_code, 1) << arguments[0];
        EXPECT_EQ(r.err, "pithies: standard output: No space left on device\n") << arguments[0];
    }
}

TEST_F(ViewerTest, should_walk_every_entry_with_a_key_for_each)
{
    RunResult r = walk("A\r\nBC|D\r\nEF\r\n", "xy ");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, walked("A\n") + walked("BC\nD\n") + walked("EF\n"));
}

TEST_F(ViewerTest, should_end_the_walk_at_q_or_when_the_keys_run_out)
{
    const char* data = "A\r\nBC\r\nDE\r\n";
    struct Case {
        const char* keys;
        int shown;
    };
    const Case cases[] = {{"Q", 1}, {"q", 1}, {"xq", 2}, {"", 1}, {"x", 2}};
    const std::string entries[] = {"A\n", "BC\n", "DE\n"};
    for (const Case& c : cases) {
        RunResult r = walk(data, c.keys);
        std::string expected;
        for (int i = 0; i < c.shown; i++)
            expected += walked(entries[i]);
        EXPECT_EQ(r.exit_code, 0) << "keys " << c.keys;
        EXPECT_EQ(r.out, expected) << "keys " << c.keys;
    }
    // On the real clock: the clock library would take the free descriptor.
    RunResult closed = run({"/A", "/T", dir.write("closed.dat", data)}, "", nullptr, Stdin::closed);
    EXPECT_EQ(closed.exit_code, 0);
    EXPECT_EQ(closed.out.find(prompt), closed.out.rfind(prompt)) << "a closed standard input ends the walk";
    EXPECT_NE(closed.out.find("A\n"), std::string::npos);
}

TEST_F(ViewerTest, should_take_an_extended_key_as_two_codes)
{
    // Page Down is 0 then 81, the code of Q: the next prompt takes the 81.
    RunResult page_down = walk("A\r\nBC\r\nDE\r\nFG\r\n", "\x1b[6~");
    EXPECT_EQ(page_down.out, walked("A\n") + walked("BC\n"));
    // Up is 0 then 72 (H): two entries move on, the third waits for a key.
    RunResult up = walk("A\r\nBC\r\nDE\r\nFG\r\n", "\x1b[Aq");
    EXPECT_EQ(up.out, walked("A\n") + walked("BC\n") + walked("DE\n"));
    // A lone ESC is the Esc key.
    RunResult escape = walk("A\r\nBC\r\nDE\r\n", "\x1b");
    EXPECT_EQ(escape.out, walked("A\n") + walked("BC\n"));
}

TEST_F(ViewerTest, should_stop_the_walk_with_three_bytes_or_fewer_left)
{
    struct Case {
        std::string data;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", {"A\n"}},
        {"A\r\nBC\r\n", {"A\n", "BC\n"}},
        {"A\r\nB\r\n\x1a", {"A\n", "B\n"}},
        {"A\r\nBCD", {"A\n"}},                    // a last line of three bytes is never shown
        {"A\r\nBCDE", {"A\n", "BCDE"}},
        {"A\r\nBC\r\n\r\n", {"A\n", "BC\n"}},
        {"", {""}},                                   // an empty file shows one empty entry
        {"A\n\nBC\n", {"A\n", "BC\n"}},               // a bare LF empty line is passed over
        {"A\r\n\r\nBC\r\n", {"A\n", "\n", "BC\n"}},
    };
    for (const Case& c : cases) {
        RunResult r = walk(c.data, std::string(10, 'x'));
        std::string expected;
        for (const std::string& e : c.entries)
            expected += walked(e);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, expected) << "data of " << c.data.size() << " bytes";
    }
}

TEST_F(ViewerTest, should_walk_past_a_long_line_and_a_lone_lf_at_the_start)
{
    std::string long_line(1500, 'x');
    RunResult r = walk("A\r\n" + long_line + "\r\nBC\r\n", std::string(10, 'k'));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, walked("A\n") + walked(long_line.substr(0, 1023)) + walked("BC\n"));

    RunResult lone = walk("\nAB\r\nCD\r\n", std::string(10, 'k'));
    EXPECT_EQ(lone.exit_code, 0);
    EXPECT_EQ(lone.out, walked("\n") + walked("AB\n") + walked("CD\n"));

    RunResult last = walk("A\r\n" + long_line, std::string(10, 'k'));
    EXPECT_EQ(last.out, walked("A\n") + walked(long_line.substr(0, 1023)));
}

// Into a pipe, an entry ends in a LF alone: the CR of the file's CR LF
// is its line end, not text, even where the 1023 bytes of a read end
// between the two. A CR anywhere else is the entry's own.
TEST_F(ViewerTest, should_end_every_entry_with_a_bare_lf)
{
    const std::string full(1022, 'f');   // with its CR, 1023 bytes
    RunResult r = walk("A\r\n" + full + "\r\nOver\rstrike\r\r\nBare\nLast\r", std::string(10, 'k'));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, walked("A\n") + walked(full) + walked("Over\rstrike\r\n") + walked("Bare\n") + walked("Last\r"));

    // On the real clock, so that the draws differ from run to run.
    std::string two = dir.write("two.dat", "x\r\n" + full + "\r\n");
    for (int i = 0; i < 10; i++) {
        RunResult pick = run({"/T", two}, "", nullptr);
        EXPECT_EQ(pick.exit_code, 0);
        EXPECT_TRUE(pick.out.find('\r') == std::string::npos && pick.out.back() == '\n')
            << testing::PrintToString(pick.out);
    }
    RunResult cut = run({"/T", dir.write("cut.dat", full + "\r\n")});
    EXPECT_EQ(cut.out, shown("Monday", full));
    // Where the line goes on after the CR, it is the entry's own.
    RunResult kept = run({"/T", dir.write("kept.dat", full + "\rmore\r\n")});
    EXPECT_EQ(kept.out, shown("Monday", full + "\r"));
}

TEST_F(ViewerTest, should_find_its_data_file_beside_itself_ignoring_case)
{
    std::string program = read_file(PITHIES_BINARY);
    struct Case {
        const char* name;
        const char* data_name;
    };
    const Case cases[] = {
        {"pithies", "PITHIES.DAT"},
        {"other.exe", "other.dat"},
    };
    for (const Case& c : cases) {
        TempDir here;
        here.write(c.name, program);
        chmod(here.at(c.name).c_str(), 0755);
        here.write(c.data_name, "Beside me\r\n");
        RunOptions options;
        options.env = faketime_env(monday);
        RunResult r = run_program({here.at(c.name), "/T"}, options);
        EXPECT_EQ(r.exit_code, 0) << c.name;
        EXPECT_EQ(r.out, shown("Monday", "Beside me\n")) << c.name;
    }
    // With no place of the user's own to name, the message names this one.
    TempDir alone;
    alone.write("pithies", program);
    chmod(alone.at("pithies").c_str(), 0755);
    RunOptions no_home;
    no_home.env = {"HOME=", "XDG_DATA_HOME="};
    RunResult missing = run_program({alone.at("pithies"), "/T"}, no_home);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "Can't find " + alone.at("pithies") + ".dat.\n");
}

TEST_F(ViewerTest, should_ignore_everything_after_an_empty_argument)
{
    std::string data = dir.write("one.dat", "Only");
    RunResult r = run({"/T", data, "", "/Z", "?"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, shown("Monday", "Only"));
}

TEST_F(ViewerTest, should_read_files_of_more_than_4_gib)
{
    // A sparse file with a line every 256 MiB; the rest is NUL bytes,
    // which end an entry's text.
    std::string path = dir.at("huge.dat");
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const long long step = 256LL << 20;
    const long long size = (4LL << 30) + step / 2;
    for (long long at = 0; at < size; at += step) {
        std::string line = "\nline at " + std::to_string(at >> 20) + " MiB\r\n";
        ASSERT_EQ(pwrite(fd, line.data(), line.size(), at), static_cast<ssize_t>(line.size()));
    }
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);

    for (int i = 0; i < 3; i++) {
        RunResult pick = run({"/T", path});
        EXPECT_EQ(pick.exit_code, 0);
        EXPECT_EQ(pick.out.substr(0, 21), "\nMonday's Thought...\n");
    }
    // The walk shows each line and each run of NULs once, the last ones
    // past 4 GiB.
    RunResult all = run({"/A", "/T", path}, std::string(100, 'k'));
    EXPECT_EQ(all.exit_code, 0);
    EXPECT_NE(all.out.find("line at 4096 MiB\n"), std::string::npos);
    size_t prompts = 0;
    for (size_t at = all.out.find(prompt); at != std::string::npos; at = all.out.find(prompt, at + 1))
        prompts++;
    EXPECT_EQ(prompts, 1u + 2u * 17u) << "the empty first line, then a line and a run of NULs per step";
}

} // namespace
