// With --encoding=cp437 the import writes, byte for byte, what it wrote
// before it wrote UTF-8 data files: the runs that tests/import/golden/
// cases lists, recorded there by record.sh with the build of that time,
// are made again and give the same standard output, standard error,
// exit code and files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace {

// Names in the golden directory and, unchanged, in the directory of each run, so the arguments in
// cases can use them as they are.
const char* const inputs[] = {"mixed.txt", "generated.txt", "lines.txt", "latin1.txt", "utf16.txt", "quotes.dat"};

std::string golden(const std::string& name)
{
    return read_file(std::string(IMPORT_GOLDEN_DIR) + "/" + name);
}

struct GoldenRun {
    std::string name;
    std::vector<std::string> arguments;
    std::string stdin_file;   // empty: none
};

// Reads one run a line: its name, then its arguments, with "<" before the file for standard input.
// "some-run -x a.txt < b.txt" gives the arguments -x and a.txt, and b.txt as stdin_file. Words are
// split at blanks with no quoting, so an argument can't hold a blank, and "<" must stand alone.
std::vector<GoldenRun> golden_runs()
{
    std::vector<GoldenRun> runs;
    std::istringstream lines(golden("cases"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        GoldenRun run;
        words >> run.name;
        std::string word;
        while (words >> word) {
            if (word == "<")
                words >> run.stdin_file;
            else
                run.arguments.push_back(word);
        }
        runs.push_back(run);
    }
    return runs;
}

TEST(PimportGolden, should_write_code_page_437_byte_for_byte_as_before_with_encoding_cp437)
{
    std::vector<GoldenRun> runs = golden_runs();
    // Without this, a list that came out empty would run nothing and pass.
    ASSERT_GE(runs.size(), 10u);
    for (const GoldenRun& run : runs) {
        SCOPED_TRACE(run.name);
        // A new directory for each run, so the files one run writes can't reach the next.
        TempDir dir;
        for (const char* input : inputs)
            dir.write(input, golden(input));
        std::vector<std::string> argv = {PIMPORT_BINARY, "--encoding=cp437"};
        argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
        RunOptions options;
        options.directory = dir.path;
        options.env = {"LC_ALL=C.UTF-8"};
        if (!run.stdin_file.empty())
            options.stdin_path = dir.at(run.stdin_file);
        RunResult r = run_program(argv, options);
        EXPECT_EQ(std::to_string(r.exit_code) + "\n", golden(run.name + ".code"));
        EXPECT_TRUE(same_bytes(r.out, golden(run.name + ".out")));
        std::string err = r.err;
        // The directory's name differs from run to run, so the recorded messages have DIR in its
        // place.
        for (size_t at = err.find(dir.path); at != std::string::npos; at = err.find(dir.path))
            err.replace(at, dir.path.size(), "DIR");
        EXPECT_EQ(err, golden(run.name + ".err"));
        // Looks at the inputs as well as the output: a file with a recording of its own for this
        // run must equal that, and one without must still equal the golden file of its name, which
        // shows that the run left its inputs alone.
        for (const std::string& file : names_in(dir.path)) {
            std::string recorded = std::string(IMPORT_GOLDEN_DIR) + "/" + run.name + ".file." + file;
            bool made = std::ifstream(recorded).good();
            EXPECT_TRUE(same_bytes(read_file(dir.at(file)), made ? read_file(recorded) : golden(file))) << file;
        }
    }
}

} // namespace
