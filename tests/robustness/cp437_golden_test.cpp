// The three programs on data files without the UTF-8 mark give, byte
// for byte, the outputs recorded before UTF-8 data files were read at
// all (tests/golden/record.sh): the sample and two generated files of
// every kind of byte, one of them starting with two of the mark's three
// bytes. Each run is made as the recording made it: without a terminal,
// in a folder holding the data file under its own name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace {

const char* const golden_files[] = {"sample", "generated", "near-mark"};

const char* const pick_times[] = {
    "2024-01-15 10:00:00.00", "2024-01-15 10:00:00.37", "2024-01-15 10:00:00.99", "2024-01-15 10:17:42.05",
    "2024-01-15 23:59:59.50", "2024-06-01 07:30:12.61", "2030-02-03 04:05:06.07", "2024-01-16 11:11:11.11",
};

std::string golden(const std::string& name)
{
    return read_file(std::string(GOLDEN_DIR) + "/" + name);
}

std::string data_of(const std::string& name)
{
    return name == "sample" ? read_file(SAMPLE_DATA) : golden(name + ".dat");
}

// The exit code recorded for a run ("generated paudit", "sample pick
// 2024-01-15 10:00:00.37"), or -1 when none was.
int recorded_exit(const std::string& run)
{
    std::istringstream lines(golden("exit-codes"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, run.size() + 1, run + " ") == 0)
            return std::stoi(line.substr(run.size() + 1));
    }
    return -1;
}

struct GoldenTest : testing::TestWithParam<const char*> {
    TempDir dir;
    std::string name = GetParam();
    std::string file = name + ".dat";

    void SetUp() override { dir.write(file, data_of(name)); }

    RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  const std::string& keys = "")
    {
        RunOptions options;
        options.directory = dir.path;
        options.env = env;
        options.input = keys;
        RunResult result = run_program(argv, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        return result;
    }
};

TEST_P(GoldenTest, should_list_what_the_checking_tool_listed)
{
    RunResult r = run({PAUDIT_BINARY, file});
    EXPECT_TRUE(same_bytes(r.out, golden(name + ".paudit")));
    EXPECT_EQ(r.exit_code, recorded_exit(name + " paudit"));
}

TEST_P(GoldenTest, should_sort_as_the_sorting_tool_sorted)
{
    RunResult r = run({PSIEVE_BINARY, file});
    EXPECT_TRUE(same_bytes(r.out, golden(name + ".psieve")));
    EXPECT_EQ(r.exit_code, recorded_exit(name + " psieve"));
    EXPECT_TRUE(same_bytes(read_file(dir.at("pithies.ok")), golden(name + ".ok")));
    EXPECT_TRUE(same_bytes(read_file(dir.at("pithies.bad")), golden(name + ".bad")));
}

TEST_P(GoldenTest, should_walk_as_the_viewer_walked)
{
    std::vector<std::string> env = faketime_env("2024-01-15 10:00:00");
    RunResult r = run({PITHIES_BINARY, "/A", "/T", file}, env, std::string(2000, 'x'));
    EXPECT_TRUE(same_bytes(r.out, golden(name + ".walk")));
    EXPECT_EQ(r.exit_code, recorded_exit(name + " walk"));
}

TEST_P(GoldenTest, should_pick_what_the_viewer_picked_at_each_time)
{
    std::string picks;
    for (const char* at : pick_times) {
        RunResult r = run({PITHIES_BINARY, "/T", file}, frozen_clock_env(at));
        picks += r.out;
        EXPECT_EQ(r.exit_code, recorded_exit(name + " pick " + at)) << at;
    }
    EXPECT_TRUE(same_bytes(picks, golden(name + ".picks")));
}

INSTANTIATE_TEST_SUITE_P(CodePage437, GoldenTest, testing::ValuesIn(golden_files),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 c = c == '-' ? '_' : c;
                             return n;
                         });

} // namespace
