// The three programs on data files of every awkward kind, run as a user
// runs them without a terminal: each must end in time without a signal,
// either with its usual output or with its message and a non-zero exit
// code, and the sorting tool must keep every entry.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/audit_model.h"
#include "support/run_program.h"
#include "support/sieve_model.h"
#include "support/temp_dir.h"

namespace {

// Long enough for the slowest program on the largest fixture under the
// sanitizers, short enough that a program that waits forever fails.
constexpr int time_limit_ms = 15000;

const char* const prompt = "\n\nPress a key....  Q to quit\n";

enum class Kind {
    garbage,
    nul_bytes,
    megabyte_lines,
    only_bars,
    only_crs,
    only_ctrl_z,
    empty,
    directory,
    fifo,
    device,
    removed_while_open,
    long_path,
    long_path_missing,
    path_past_the_limit,
};

const Kind all_kinds[] = {
    Kind::garbage,  Kind::nul_bytes,          Kind::megabyte_lines, Kind::only_bars,
    Kind::only_crs, Kind::only_ctrl_z,        Kind::empty,          Kind::directory,
    Kind::fifo,     Kind::device,             Kind::removed_while_open,
    Kind::long_path, Kind::long_path_missing, Kind::path_past_the_limit,
};

const char* kind_name(Kind kind)
{
    switch (kind) {
    case Kind::garbage: return "garbage";
    case Kind::nul_bytes: return "nul_bytes";
    case Kind::megabyte_lines: return "megabyte_lines";
    case Kind::only_bars: return "only_bars";
    case Kind::only_crs: return "only_crs";
    case Kind::only_ctrl_z: return "only_ctrl_z";
    case Kind::empty: return "empty";
    case Kind::directory: return "directory";
    case Kind::fifo: return "fifo";
    case Kind::device: return "device";
    case Kind::removed_while_open: return "removed_while_open";
    case Kind::long_path: return "long_path";
    case Kind::long_path_missing: return "long_path_missing";
    case Kind::path_past_the_limit: return "path_past_the_limit";
    }
    return "unknown";
}

// How a failing test names its input.
void PrintTo(Kind kind, std::ostream* out)
{
    *out << kind_name(kind);
}

// Why a program cannot use the data path.
enum class Refusal { none, missing, not_regular };

struct Fixture {
    std::string path;               // the data path the programs are given
    std::string data;               // what the file holds
    Refusal refusal = Refusal::none;
    std::vector<std::string> env;   // for the programs' environment
    std::string last;               // an entry the walk must reach, if any
};

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Usual entries, some of them too wide or too tall for 80 x 25.
std::string usual_entries(size_t at_least)
{
    std::string text;
    for (int i = 0; text.size() < at_least; i++) {
        if (i % 17 == 0)
            text += std::string(90, 'w') + "\r\n";
        else if (i % 29 == 0)
            text += "t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t|t\r\n";
        else
            text += "Entry " + std::to_string(i) + " says|something short\r\n";
    }
    return text;
}

// Directories of 200 characters a name, one inside the other, from
// base on, to where a name of at least 12 more fits within length.
std::string nested_folders(const std::string& base, size_t length)
{
    std::string folder = base;
    for (int level = 0; folder.size() + 1 + 200 + 1 + 12 <= length; level++) {
        folder += "/" + std::string(196, static_cast<char>('a' + level % 26)) + "-" + std::to_string(100 + level);
        if (mkdir(folder.c_str(), 0755) != 0)
            ADD_FAILURE() << "mkdir failed at " << folder.size() << " characters";
    }
    return folder;
}

// A name that makes folder + "/" + name exactly length characters long.
std::string name_to_fill(const std::string& folder, size_t length, const char* stem)
{
    std::string name = stem;
    size_t wanted = length - folder.size() - 1;
    return name + std::string(wanted - name.size() - 4, 'n') + ".dat";
}

Fixture make_fixture(Kind kind, const TempDir& dir)
{
    Fixture f;
    f.path = dir.at("data.dat");
    switch (kind) {
    case Kind::garbage: {
        // Every byte value but Ctrl-Z, which would end the text at once.
        std::mt19937 random(2024);
        for (int i = 0; i < 256 * 1024; i++) {
            char c = static_cast<char>(random() % 256);
            f.data += c == 0x1A ? 'z' : c;
        }
        break;
    }
    case Kind::nul_bytes:
        f.data = std::string("a\0b\r\n", 5) + std::string(5000, '\0') + "\r\n" + std::string("\0lead\r\n", 7) +
                 std::string(80, 'w') + std::string("\0", 1) + "\r\n" + std::string(3000, 'x') +
                 std::string("\0\0|\0", 4) + "\r\nlast entry\r\n";
        f.last = "last entry";
        break;
    case Kind::megabyte_lines: {
        std::string barred;
        while (barred.size() < 1024 * 1024)
            barred += std::string(49, 'b') + "|";
        f.data = "first entry\r\n" + std::string(1024 * 1024, 'm') + "\r\nmiddle|entry\r\n" + barred +
                 "\nlast entry\r\n";
        f.last = "last entry";
        break;
    }
    case Kind::only_bars:
        f.data = std::string(100000, '|');
        break;
    case Kind::only_crs:
        f.data = std::string(100000, '\r');
        break;
    case Kind::only_ctrl_z:
        f.data = std::string(100000, '\x1A');
        break;
    case Kind::empty:
        break;
    case Kind::directory:
        f.path = dir.at("folder.dat");
        mkdir(f.path.c_str(), 0755);
        f.refusal = Refusal::not_regular;
        return f;
    case Kind::fifo:
        f.path = dir.at("fifo.dat");
        mkfifo(f.path.c_str(), 0600);
        f.refusal = Refusal::not_regular;
        return f;
    case Kind::device:
        f.path = "/dev/zero";
        f.refusal = Refusal::not_regular;
        return f;
    case Kind::removed_while_open:
        // More than the viewer holds of a file at a time and than the
        // tools read at once, with entries longer than one of their
        // reads, which the sorting tool reads twice.
        f.data = "first entry\r\n" + usual_entries(200000) + std::string(9000, 'l') + "\r\n" +
                 std::string(1024 * 1024, 'm') + "\r\n" + usual_entries(20000) + "last entry\r\n";
        f.env = unlink_on_read_env("/data.dat");
        f.last = "last entry";
        break;
    case Kind::long_path:
    case Kind::long_path_missing: {
        std::string folder = nested_folders(dir.path, 4000);
        f.path = folder + "/" + name_to_fill(folder, 4000, kind == Kind::long_path ? "quotes" : "missing");
        if (f.path.size() != 4000)
            ADD_FAILURE() << "a path of " << f.path.size() << " characters";
        if (kind == Kind::long_path_missing) {
            f.refusal = Refusal::missing;
            return f;
        }
        f.data = "first entry\r\n" + std::string(100, 'w') + "\r\nlast entry\r\n";
        f.last = "last entry";
        break;
    }
    case Kind::path_past_the_limit:
        // Longer than any path the system takes; nothing is there.
        f.path = dir.path;
        while (f.path.size() < 5000)
            f.path += "/" + std::string(200, 'p');
        f.path += "/missing.dat";
        f.refusal = Refusal::missing;
        return f;
    }
    FILE* out = std::fopen(f.path.c_str(), "wb");
    if (out == nullptr || std::fwrite(f.data.data(), 1, f.data.size(), out) != f.data.size())
        ADD_FAILURE() << "cannot write the fixture";
    if (out != nullptr)
        std::fclose(out);
    return f;
}

enum class Program { viewer_pick, viewer_walk, audit, sieve };

const Program all_programs[] = {Program::viewer_pick, Program::viewer_walk, Program::audit, Program::sieve};

const char* program_name(Program program)
{
    switch (program) {
    case Program::viewer_pick: return "pithies /T";
    case Program::viewer_walk: return "pithies /A /T";
    case Program::audit: return "paudit";
    case Program::sieve: return "psieve";
    }
    return "unknown";
}

// Whether text starts with the viewer's heading for some weekday: the
// viewer runs on the real clock.
bool starts_with_heading(const std::string& text)
{
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
        std::string heading = "\n" + std::string(day) + "'s Thought...\n\n";
        if (text.compare(0, heading.size(), heading) == 0)
            return true;
    }
    return false;
}

std::string audit_heading(const std::string& path)
{
    return "Current screen is:  80 columns wide, 25 lines high\nReading " + upper(path) + " ...\n\n";
}

std::string audit_closing(int count)
{
    return count == 0 ? "No oversized lines found for current screen size.\n"
                      : "\n\n" + std::to_string(count) + " oversized lines found.\n";
}

// The exit code and the message a program ends with when it cannot use
// the path.
struct Refused {
    int exit_code;
    std::string message;
};

Refused refused(Program program, const Fixture& f)
{
    bool missing = f.refusal == Refusal::missing;
    switch (program) {
    case Program::viewer_pick:
    case Program::viewer_walk:
        return {1, "Can't find " + f.path + ".\n"};
    case Program::audit:
        return {255, missing ? "Unable to locate " + upper(f.path) + "\a\n" : upper(f.path) + " is not a regular file\a\n"};
    case Program::sieve:
        return {255, missing ? "File open error\a\n" : "Can't sort " + f.path + ": not a regular file\a\n"};
    }
    return {0, ""};
}

struct InputTest : testing::TestWithParam<Kind> {
    RunResult run(Program program, const Fixture& f, const TempDir& dir)
    {
        RunOptions options;
        options.directory = dir.path;
        options.env = f.env;
        options.timeout_ms = time_limit_ms;
        switch (program) {
        case Program::viewer_pick:
            return run_program({PITHIES_BINARY, "/T", f.path}, options);
        case Program::viewer_walk: {
            // A key for every entry and more, so that the walk goes on
            // to the end of the file.
            size_t lines = 0;
            for (char c : f.data)
                lines += c == '\n';
            options.input = std::string(lines + 2, 'x');
            return run_program({PITHIES_BINARY, "/A", "/T", f.path}, options);
        }
        case Program::audit:
            return run_program({PAUDIT_BINARY, f.path}, options);
        case Program::sieve:
            return run_program({PSIEVE_BINARY, f.path}, options);
        }
        return {};
    }
};

TEST_P(InputTest, should_end_in_time_with_its_output_or_its_message)
{
    Kind kind = GetParam();
    for (Program program : all_programs) {
        TempDir dir;
        Fixture f = make_fixture(kind, dir);
        RunResult r = run(program, f, dir);
        std::string what = std::string(program_name(program)) + " on " + kind_name(kind);
        ASSERT_FALSE(r.timed_out) << what;
        ASSERT_EQ(r.signal, 0) << what;
        EXPECT_EQ(r.err, "") << what << ": nothing goes to standard error";
        if (kind == Kind::removed_while_open) {
            EXPECT_NE(access(f.path.c_str(), F_OK), 0) << what << ": the file was removed";
        }

        if (f.refusal != Refusal::none) {
            Refused expected = refused(program, f);
            EXPECT_EQ(r.exit_code, expected.exit_code) << what;
            EXPECT_EQ(r.out.substr(0, expected.message.size()), expected.message) << what;
            continue;
        }
        EXPECT_EQ(r.exit_code, 0) << what;
        switch (program) {
        case Program::viewer_pick:
            EXPECT_TRUE(starts_with_heading(r.out)) << what << ": " << r.out.substr(0, 40);
            break;
        case Program::viewer_walk:
            EXPECT_TRUE(starts_with_heading(r.out)) << what << ": " << r.out.substr(0, 40);
            ASSERT_GE(r.out.size(), std::string(prompt).size()) << what;
            EXPECT_EQ(r.out.substr(r.out.size() - std::string(prompt).size()), prompt) << what;
            if (!f.last.empty()) {
                EXPECT_NE(r.out.find(f.last), std::string::npos) << what << ": the walk reaches the last entry";
            }
            break;
        case Program::audit: {
            ModelAudit expected = audit_by_model(f.data);
            EXPECT_TRUE(r.out == audit_heading(f.path) + expected.listing + audit_closing(expected.count))
                << what << ": " << expected.count << " oversized lines expected; the output ends with "
                << testing::PrintToString(r.out.substr(r.out.size() < 80 ? 0 : r.out.size() - 80));
            break;
        }
        case Program::sieve: {
            ModelSort expected = sort_by_model(f.data);
            std::string start = "Sorting " + upper(f.path) + " to PITHIES.OK and PITHIES.BAD  ";
            const std::string done = "\b \nDone.\n";
            EXPECT_EQ(r.out.substr(0, start.size()), start) << what;
            ASSERT_GE(r.out.size(), done.size()) << what;
            EXPECT_EQ(r.out.substr(r.out.size() - done.size()), done) << what;
            // Compared as booleans: a failing comparison of megabytes
            // would print them.
            EXPECT_TRUE(read_file(dir.at("pithies.ok")) == expected.ok) << what << ": PITHIES.OK";
            EXPECT_TRUE(read_file(dir.at("pithies.bad")) == expected.bad) << what << ": PITHIES.BAD";
            break;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, InputTest, testing::ValuesIn(all_kinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(kind_name(info.param)); });

// Random bytes as keys, q and Q left out: escape sequences cut off
// anywhere and bytes of every other value. The walk takes them as keys
// and ends at the end of the keys or of the file.
TEST(KeyTest, should_end_the_walk_on_garbage_keys)
{
    TempDir dir;
    std::string path = dir.write("walk.dat", usual_entries(20000));
    std::mt19937 random(77);
    for (int round = 0; round < 4; round++) {
        std::string keys;
        for (int i = 0; i < 2000; i++) {
            char c = static_cast<char>(random() % 256);
            keys += c == 'q' || c == 'Q' ? '\x1b' : c;
        }
        RunOptions options;
        options.input = keys;
        options.timeout_ms = time_limit_ms;
        RunResult r = run_program({PITHIES_BINARY, "/A", "/T", path}, options);
        ASSERT_FALSE(r.timed_out) << "round " << round;
        ASSERT_EQ(r.signal, 0) << "round " << round;
        EXPECT_EQ(r.exit_code, 0) << "round " << round;
        EXPECT_EQ(r.err, "");
    }
}

// To a pipe a file name in a message goes byte for byte, control bytes
// and all: only a terminal gets it shown as text.
TEST(FileNameTest, should_give_a_pipe_a_name_in_a_message_as_it_stands)
{
    const std::string name = "caf\xc3\xa9\x1b]0;pwned\x07\xc2\x85\xff.dat";
    const std::string upper = "CAF\xc3\xa9\x1b]0;PWNED\x07\xc2\x85\xff.DAT";
    struct Case {
        std::vector<std::string> argv;
        std::string starts;
    };
    const Case cases[] = {
        {{PITHIES_BINARY, "missing-" + name}, "Can't find missing-" + name + ".\n"},
        {{PAUDIT_BINARY, "missing-" + name}, "Unable to locate MISSING-" + upper + "\a\n"},
        {{PAUDIT_BINARY, name}, "Current screen is:  80 columns wide, 25 lines high\nReading " + upper + " ...\n"},
        {{PSIEVE_BINARY, name}, "Sorting " + upper + " to PITHIES.OK and PITHIES.BAD  "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write(name, "Hello|World\r\n");
        RunOptions options;
        options.directory = dir.path;
        RunResult r = run_program(c.argv, options);
        EXPECT_EQ(r.out.substr(0, c.starts.size()), c.starts) << c.argv[0];
    }
}

// A standard output closed at the start (>&-) takes nothing: the first
// write to it is a write error, as for cat, where the programs once
// wrote to the /dev/null that holds its place and ended with success.
TEST(ClosedOutputTest, should_fail_on_a_closed_standard_output_as_a_write_error)
{
    TempDir dir;
    std::string data = dir.write("data.dat", "Hello|World\r\n" + std::string(80, 'w') + "\r\n");
    std::string collection = dir.write("collection", "A saying\n%\nAnother\n");
    struct Case {
        std::vector<std::string> argv;
        int exit_code;
        std::string err;
    };
    const Case cases[] = {
        {{PITHIES_BINARY, "/T", data}, 1, "pithies: standard output: Bad file descriptor\n"},
        {{PITHIES_BINARY, "/A", "/T", data}, 1, "pithies: standard output: Bad file descriptor\n"},
        {{PITHIES_BINARY, "?"}, 1, "pithies: standard output: Bad file descriptor\n"},
        {{PAUDIT_BINARY, data}, 255, "paudit: standard output: Bad file descriptor\n"},
        {{PSIEVE_BINARY, data}, 255, "psieve: standard output: Bad file descriptor\n"},
        {{PIMPORT_BINARY, collection}, 1, "pimport: standard output: write error: Bad file descriptor\n"},
        // Nothing goes to standard output: nothing fails.
        {{PIMPORT_BINARY, "-q", "-o", dir.at("imported.dat"), collection}, 0, ""},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.directory = dir.path;
        options.input = "xx";
        options.stdout_closed = true;
        RunResult r = run_program(c.argv, options);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.argv[0] << " " << c.argv[1];
        EXPECT_EQ(r.err, c.err) << c.argv[0] << " " << c.argv[1];
    }
    std::ifstream sorted(dir.at("pithies.ok"));
    std::string first;
    std::getline(sorted, first);
    EXPECT_EQ(first, "Hello|World\r") << "psieve's outputs are complete all the same";
    std::ifstream imported(dir.at("imported.dat"));
    std::getline(imported, first);
    EXPECT_EQ(first, "\xEF\xBB\xBF" "A saying\r") << "a UTF-8 data file, its mark first";
}

} // namespace
