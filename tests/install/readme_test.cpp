// The README's commands as a user types them: every one that needs
// root's rights asks for them as `$(command -v sudo) ...`, so that it
// works for a user with sudo and for root on a machine without it; and
// run so, in a root shell with no sudo on its PATH, each of them works.
// The package tools are stand-ins that note how they were called; the
// installs are real, into a scratch root, and so is the build of the
// quick-start line, in a scratch tree. The test command it gives is the
// one CI runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/text_pieces.h"

namespace {

const std::string as_root = "$(command -v sudo)";

// The commands of the README's code blocks (lines indented by four
// blanks after an empty line or another such line), each continued
// line joined to the next.
std::vector<std::string> readme_commands(const std::string& readme)
{
    std::vector<std::string> commands;
    bool in_block = false;
    bool after_blank = true;
    std::string pending;
    for (const std::string& line : lines_of(readme)) {
        bool code = line.compare(0, 4, "    ") == 0 && (in_block || after_blank);
        in_block = code;
        after_blank = line.empty();
        if (!code)
            continue;
        pending += line.substr(line.find_first_not_of(' '));
        if (!pending.empty() && pending.back() == '\\') {
            pending.pop_back();
            continue;
        }
        commands.push_back(pending);
        pending.clear();
    }
    return commands;
}

// The text of every `...` span in the README's prose.
std::vector<std::string> inline_code(const std::string& readme)
{
    std::vector<std::string> spans;
    std::regex span("`([^`\n]+)`");
    for (std::sregex_iterator at(readme.begin(), readme.end(), span), end; at != end; ++at)
        spans.push_back((*at)[1]);
    return spans;
}

// Whether text names sudo anywhere but as `$(command -v sudo)`.
bool names_sudo_bare(std::string text)
{
    for (size_t at = text.find(as_root); at != std::string::npos; at = text.find(as_root))
        text.erase(at, as_root.size());
    return std::regex_search(text, std::regex("(^|[^A-Za-z_-])sudo([^A-Za-z_-]|$)"));
}

TEST(Readme, should_ask_for_roots_rights_only_in_the_form_that_works_for_root_and_for_a_user)
{
    std::string readme = read_file(README_FILE);
    std::vector<std::string> commands = readme_commands(readme);
    ASSERT_GT(commands.size(), 10u);
    int privileged = 0;
    for (const std::string& command : commands) {
        EXPECT_FALSE(names_sudo_bare(command)) << command;
        privileged += command.find(as_root) != std::string::npos;
    }
    EXPECT_GE(privileged, 4) << "the quick start, fortunes-min, the install and the package";
    for (const std::string& span : inline_code(readme))
        EXPECT_FALSE(names_sudo_bare(span)) << span;
}

void write_program(const TempDir& dir, const std::string& name, const std::string& script)
{
    chmod(dir.write(name, "#!/bin/sh\n" + script).c_str(), 0755);
}

TEST(Readme, should_run_every_command_that_needs_root_in_a_root_shell_without_sudo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempDir scratch;
    // The shell finds only these: sh, nproc, the real cmake behind a
    // stand-in, and stand-ins for the package tools. No sudo.
    mkdir(scratch.at("bin").c_str(), 0755);
    mkdir(scratch.at("home").c_str(), 0755);
    const std::string log = scratch.at("called");
    for (const char* tool : {"apt-get", "apt", "cpack"})
        write_program(scratch, "bin/" + std::string(tool), "echo " + std::string(tool) + " \"$@\" >> " + log + "\n");
    write_program(scratch, "bin/cmake", "echo cmake \"$@\" >> " + log + "\n" +
                                               "if [ \"$1\" = --install ]; then exec " CMAKE_COMMAND " \"$@\"; fi\n");
    for (const char* tool : {"/bin/sh", "/usr/bin/nproc"})
        ASSERT_EQ(symlink(tool, scratch.at("bin/" + std::string(tool).substr(std::string(tool).rfind('/') + 1)).c_str()), 0);
    // The build tree is where the commands expect it.
    ASSERT_EQ(symlink(BUILD_DIR, scratch.at("build").c_str()), 0);

    // Every command that asks for root's rights, in whatever form.
    std::vector<std::string> privileged;
    for (const std::string& command : readme_commands(read_file(README_FILE))) {
        if (command.find("sudo") != std::string::npos)
            privileged.push_back(command);
    }
    ASSERT_GE(privileged.size(), 4u);
    for (const std::string& command : privileged) {
        RunOptions options;
        options.directory = scratch.path;
        options.env = {"PATH=" + scratch.at("bin"), "HOME=" + scratch.at("home"), "DESTDIR=" + scratch.at("root")};
        RunResult r = run_program({"/bin/sh", "-c", command}, options);
        EXPECT_EQ(r.exit_code, 0) << command << "\n" << r.err;
    }
    std::string called = read_file(log);
    for (const char* expected : {"apt-get update\n", "apt-get install -y g++ cmake make libunistring-dev\n",
                                 "apt-get install --no-install-recommends fortunes-min\n", "cmake --install build\n",
                                 "cpack\n", "apt install ./pithies_*.deb\n"})
        EXPECT_NE(called.find(expected), std::string::npos) << expected << "in:\n" << called;
    // The install for everyone, made for real into the scratch root.
    struct stat st;
    EXPECT_EQ(stat(scratch.at("root/usr/local/bin/pithies").c_str(), &st), 0);
    EXPECT_EQ(stat(scratch.at("root/usr/local/share/pithies/pithies.dat").c_str(), &st), 0);
}

// The install for yourself, as the README gives it, into a scratch home.
TEST(Readme, should_install_for_a_user_as_it_says)
{
    std::string install;
    for (const std::string& command : readme_commands(read_file(README_FILE))) {
        if (command.compare(0, 16, "cmake --install ") == 0 && command.find("~/.local") != std::string::npos)
            install = command.substr(0, command.find('#'));
    }
    ASSERT_FALSE(install.empty());
    TempDir scratch;
    ASSERT_EQ(symlink(BUILD_DIR, scratch.at("build").c_str()), 0);
    mkdir(scratch.at("home").c_str(), 0755);
    RunOptions options;
    options.directory = scratch.path;
    options.env = {"HOME=" + scratch.at("home"), "XDG_DATA_HOME="};
    std::string command = "PATH=$(dirname " CMAKE_COMMAND "):$PATH; " + install;
    RunResult r = run_program({"/bin/sh", "-c", command}, options);
    EXPECT_EQ(r.exit_code, 0) << install << "\n" << r.err;
    struct stat st;
    EXPECT_EQ(stat(scratch.at("home/.local/bin/pithies").c_str(), &st), 0) << install;
    EXPECT_EQ(stat(scratch.at("home/.local/share/pithies/pithies.dat").c_str(), &st), 0) << install;
}

// The quick-start line, built and run for real: in a scratch tree whose
// every entry is a link to the source's (but its build trees), with the
// real cmake, make and compiler, and stand-ins for sudo and apt-get that
// note how they were called.
TEST(Readme, should_build_and_show_a_saying_of_the_sample_with_its_quick_start_line)
{
    std::string quick_start;
    for (const std::string& command : readme_commands(read_file(README_FILE))) {
        if (command.find("cmake -B build &&") != std::string::npos) {
            EXPECT_EQ(quick_start, "") << "a second quick-start line: " << command;
            quick_start = command;
        }
    }
    ASSERT_NE(quick_start, "");

    TempDir scratch;
    for (const char* folder : {"bin", "home", "tree"})
        ASSERT_EQ(mkdir(scratch.at(folder).c_str(), 0755), 0);
    for (const std::string& name : names_in(SOURCE_DIR)) {
        if (name[0] == '.' || name.compare(0, 5, "build") == 0)
            continue;
        ASSERT_EQ(symlink((SOURCE_DIR "/" + name).c_str(), scratch.at("tree/" + name).c_str()), 0) << name;
    }
    const std::string log = scratch.at("called");
    write_program(scratch, "bin/sudo", "echo sudo \"$@\" >> " + log + "\nexec \"$@\"\n");
    write_program(scratch, "bin/apt-get", "echo apt-get \"$@\" >> " + log + "\n");

    RunOptions options;
    options.directory = scratch.at("tree");
    const char* path = std::getenv("PATH");
    std::string cmake = CMAKE_COMMAND;
    options.env = {"PATH=" + scratch.at("bin") + ":" + cmake.substr(0, cmake.rfind('/')) + ":" + (path ? path : "/usr/bin:/bin"),
                   "HOME=" + scratch.at("home")};
    options.timeout_ms = 900000;
    RunResult r = run_program({"/bin/sh", "-c", quick_start}, options);
    ASSERT_EQ(r.exit_code, 0) << quick_start << "\n" << r.out << r.err;
    EXPECT_EQ(read_file(log), "sudo apt-get update\napt-get update\n"
                              "sudo apt-get install -y g++ cmake make libunistring-dev\n"
                              "apt-get install -y g++ cmake make libunistring-dev\n");
    EXPECT_EQ(read_file(scratch.at("tree/build/pithies.dat")), read_file(SAMPLE_DATA));

    // The build's own lines come first, then the viewer's plain text:
    // the title, and an entry of the sample with its display lines on
    // lines of their own.
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(r.out, shown, std::regex("\n\n(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day's Thought\\.\\.\\.\n\n([^]*)\n\n$")))
        << r.out;
    std::string entry = shown[2];
    for (char& c : entry) {
        if (c == '\n')
            c = '|';
    }
    EXPECT_NE(("\n" + read_file(SAMPLE_DATA)).find("\n" + entry + "\r\n"), std::string::npos) << entry;
}

// The commands of a file's code blocks joined as the shell would run
// them in turn.
std::string joined(const std::vector<std::string>& commands)
{
    std::string line;
    for (const std::string& command : commands)
        line += (line.empty() ? "" : " && ") + command;
    return line;
}

// CI runs .ci/run; the README and HACKING.md give its commands as the
// one test command.
TEST(Readme, should_give_the_test_command_that_ci_runs)
{
    std::string script = read_file(SOURCE_DIR "/.ci/run");
    ASSERT_NE(script, "");
    std::vector<std::string> ci;
    for (const std::string& line : lines_of(script)) {
        if (!line.empty() && line[0] != '#' && line.compare(0, 4, "set ") != 0 && line.compare(0, 3, "cd ") != 0)
            ci.push_back(line);
    }
    ASSERT_EQ(joined(ci), "scripts/install-test-deps.sh && scripts/run-tests.sh");
    for (const char* file : {README_FILE, HACKING_FILE}) {
        std::vector<std::string> commands = readme_commands(read_file(file));
        EXPECT_NE(std::find(commands.begin(), commands.end(), joined(ci)), commands.end()) << file;
    }
}

} // namespace
