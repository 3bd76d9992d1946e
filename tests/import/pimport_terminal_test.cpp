// The import tool on a pseudo-terminal: Ctrl-C and other signals while
// it reads the terminal, what it shows there, and its data files through
// the real viewer and tools on terminals of the size they were made for.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "import/fit.h"
#include "platform/utf8.h"
#include "support/clusters.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// The UTF-8 mark, with which a UTF-8 data file starts.
const std::string mark = "\xEF\xBB\xBF";

TEST(PimportTerminal, should_leave_the_output_as_it_was_when_a_signal_ends_it_part_way)
{
    struct Case {
        int signal_number;
        bool typed;   // Ctrl-C at the keyboard rather than kill
        bool named;   // the temporary files named, as where there is no O_TMPFILE
    };
    const Case cases[] = {{SIGINT, true, false}, {SIGTERM, false, false}, {SIGHUP, false, false},
                          {SIGINT, true, true},  {SIGTERM, false, true},  {SIGHUP, false, true}};
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("out.dat", "old\r\n");
        PtyOptions options;
        options.directory = dir.path;
        if (c.named)
            options.env = no_unnamed_files_env();
        PtySession s(options);
        ASSERT_TRUE(s.start({PIMPORT_BINARY, "-o", "out.dat", "--rejects=rejects"}));
        // Once it holds its temporary files, it has started.
        ASSERT_TRUE(s.wait_until([&] { return holds_file_in(s.job, dir.path); })) << "signal " << c.signal_number;
        s.type("an entry typed in\n%\nand another\n");
        if (c.typed)
            s.type("\x03");
        else
            s.signal(c.signal_number);
        ASSERT_TRUE(s.wait_for_state(JobState::signaled)) << "signal " << c.signal_number;
        EXPECT_EQ(s.end_signal, c.signal_number);
        EXPECT_EQ(read_file(dir.at("out.dat")), "old\r\n");
        EXPECT_EQ(names_in(dir.path), std::set<std::string>{"out.dat"}) << "no temporary file left";
    }
}

TEST(PimportTerminal, should_import_what_is_typed_up_to_the_end_of_input)
{
    TempDir dir;
    PtyOptions options;
    options.directory = dir.path;
    PtySession s(options);
    ASSERT_TRUE(s.start({PIMPORT_BINARY, "-q", "-o", "typed.dat"}));
    s.type("typed in\n%\nat the terminal\n\x04");
    ASSERT_TRUE(s.wait_for_state(JobState::exited)) << framed(s.emulator->screen_text());
    EXPECT_EQ(s.exit_code, 0);
    EXPECT_EQ(read_file(dir.at("typed.dat")), mark + "typed in\r\nat the terminal\r\n");
}

// What pimport sends a terminal, as characters: none of them a control
// but LF, CR, TAB, BS and BEL, C1 controls included.
std::string controls_in(const std::string& bytes)
{
    std::string found;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        bool c1 = c == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\b' && c != '\a') || c == 0x7F || c1)
            found += testing::PrintToString(bytes.substr(i, 8)) + " at " + std::to_string(i) + "\n";
    }
    return found;
}

// The data file and the rejects on a terminal show as the viewer shows
// entry text there, and a file name in a message is quoted: nothing the
// input or a name holds reaches the terminal as a control sequence.
TEST(PimportTerminal, should_show_what_it_writes_to_a_terminal_as_glyphs_and_quote_names)
{
    TempDir dir;
    std::string hostile = "\x1b]0;owned\a\x1b[2J\x1b[?25l\x9b" "2J caf\xC3\xA9\n";
    for (int i = 0; i < 30; i++)
        hostile += "line " + std::to_string(i) + "\n";
    dir.write("hostile", "caf\xC3\xA9 \xC2\xA2 fits\n%\n" + hostile);
    struct Case {
        std::vector<std::string> arguments;
        std::string shown;   // on the screen
    };
    const Case cases[] = {
        {{"--rejects=-", "-o", "out.dat", "hostile"}, "\xE2\x86\x90]0;owned\xE2\x86\x90[2J\xE2\x86\x90[?25l"},
        {{"hostile"}, "caf\xC3\xA9 \xC2\xA2 fits"},
        {{"--encoding=cp437", "hostile"}, "caf\xC3\xA9 \xC2\xA2 fits"},
        {{"a\x1b]0;owned\a.txt"}, "pimport: 'a'$'\\033'']0;owned'$'\\a''.txt': No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        PtyOptions options;
        options.directory = dir.path;
        options.rows = 50;
        options.env = {"LC_ALL=C.UTF-8"};
        PtySession s(options);
        std::vector<std::string> argv = {PIMPORT_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_TRUE(s.start(argv, "before\r\n"));
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(controls_in(s.output), "");
        std::string screen = s.emulator->screen_text();
        EXPECT_NE(screen.find(c.shown), std::string::npos) << framed(screen);
        EXPECT_EQ(screen.rfind("before", 0), 0u) << "the screen was not cleared\n" << framed(screen);
        EXPECT_EQ(s.emulator->titles_set, 0);
        EXPECT_TRUE(s.emulator->cursor_visible());
    }
}

std::string times(int count, char c)
{
    return std::string(static_cast<size_t>(count), c);
}

// count display lines of six letters each.
std::string short_lines(int count, char c)
{
    std::string text = times(6, c);
    for (int i = 1; i < count; i++)
        text += "|" + times(6, c);
    return text;
}

std::string words(int length, char c)
{
    std::string text;
    while (static_cast<int>(text.size()) < length)
        text += (text.empty() ? "" : " ") + times(7, c);
    return text;
}

PtyOptions terminal_of(int width, int height, const TempDir& dir)
{
    PtyOptions options;
    options.columns = width;
    options.rows = height;
    options.directory = dir.path;
    return options;
}

// psieve sorts the data file (name, holding data, in the terminal's
// folder) all into pithies.ok, and paudit lists nothing, on that
// terminal, whose size they say. A UTF-8 data file's pithies.bad holds
// the mark alone.
void expect_the_tools_take_whole(const PtyOptions& options, const std::string& name, const std::string& data)
{
    {
        PtySession s(options);
        ASSERT_TRUE(s.start({PSIEVE_BINARY, name}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_EQ(read_file(options.directory + "/pithies.bad"), data.compare(0, 3, mark) == 0 ? mark : "");
        EXPECT_TRUE(read_file(options.directory + "/pithies.ok") == data);
    }
    {
        PtySession s(options);
        ASSERT_TRUE(s.start({PAUDIT_BINARY, name}));
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(s.exit_code, 0);
        std::string size = std::to_string(options.columns) + " columns wide, " + std::to_string(options.rows);
        EXPECT_NE(s.output.find(size), std::string::npos) << s.output;
        EXPECT_NE(s.output.find("No oversized lines found"), std::string::npos) << s.output;
    }
}

// On terminals of a few sizes, entries at the bound of that size, and
// lines pimport must wrap, go through pimport unchanged or wrapped, and
// then through the real psieve (nothing in pithies.bad), paudit (nothing
// listed) and the viewer's window (every entry shown on a Wednesday,
// the longest title), each run on a terminal of that size.
TEST(PimportTerminal, should_make_data_files_the_real_programs_take_whole_on_their_screen)
{
    const int sizes[][2] = {{40, 12}, {80, 24}, {80, 25}, {132, 43}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const FitBound b = fit_bound(width, height);
        const std::vector<std::string> at_bound = {
            times(b.last_line, 'a'),
            times(b.first_line, 'b') + "|b",
            "c|" + times(b.middle_line, 'c') + "|c",
            "d|" + times(b.last_line, 'd'),
            short_lines(b.lines, 'e'),
        };
        TempDir dir;
        std::string input;
        for (const std::string& entry : at_bound)
            input += entry + "\n";
        input += words(2 * width, 'f') + "\n" + short_lines(b.lines + 1, 'g') + "\n";
        dir.write("lines.txt", input);
        std::string screen = std::to_string(width) + "x" + std::to_string(height);
        RunResult made = run_program({PIMPORT_BINARY, "--lines", "--screen=" + screen, "-o", dir.at("made.dat"),
                                      dir.at("lines.txt")});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        std::string data = read_file(dir.at("made.dat"));
        std::string unchanged = mark;
        for (const std::string& entry : at_bound)
            unchanged += entry + "\r\n";
        ASSERT_EQ(data.compare(0, unchanged.size(), unchanged), 0) << "entries at the bound are kept as they are";
        ASSERT_NE(data.find("fffffff|fffffff"), std::string::npos) << "the long line is wrapped";
        ASSERT_EQ(data.find('g'), std::string::npos) << "the entry with a line too many is left out";
        const int entries = static_cast<int>(at_bound.size()) + 1;

        PtyOptions options = terminal_of(width, height, dir);
        expect_the_tools_take_whole(options, "made.dat", data);
        {
            options.env = faketime_env("2024-01-17 10:00:00");
            PtySession s(options);
            ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", dir.at("made.dat")}));
            const char letters[] = "abcdef";
            for (int i = 0; i < entries; i++) {
                std::string mark = times(6, letters[i]);
                ASSERT_TRUE(s.wait_until([&] {
                    return s.emulator->screen_text().find(mark) != std::string::npos ||
                           s.state != JobState::running;
                })) << framed(s.emulator->screen_text());
                ASSERT_EQ(s.state, JobState::running) << "entry " << i << "\n" << s.output;
                EXPECT_NE(s.emulator->screen_text().find("Wednesday's Thought..."), std::string::npos);
                s.type("k");
                ASSERT_TRUE(s.wait_until([&] {
                    return s.emulator->screen_text().find(mark) == std::string::npos || s.state != JobState::running;
                }));
            }
            ASSERT_TRUE(s.wait_for_state(JobState::exited));
            EXPECT_EQ(s.exit_code, 0);
            EXPECT_EQ(s.output.find("too large"), std::string::npos) << s.output;
        }
    }
}

// Debian's collections imported with no --screen, then sorted and
// checked on a terminal of the size Linux opens: nothing too large.
TEST(PimportTerminal, should_make_of_the_debian_collections_what_the_tools_take_whole_on_80_by_24)
{
    TempDir dir;
    std::vector<std::string> arguments = {PIMPORT_BINARY, "-q", "-o", dir.at("quotes.dat")};
    for (const std::string& name : names_in("/usr/share/games/fortunes"))
        arguments.push_back("/usr/share/games/fortunes/" + name);
    ASSERT_GT(arguments.size(), 4u) << "scripts/install-test-deps.sh installs fortunes-min";
    RunResult made = run_program(arguments);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    std::string data = read_file(dir.at("quotes.dat"));
    ASSERT_FALSE(data.empty());

    expect_the_tools_take_whole(terminal_of(80, 24, dir), "quotes.dat", data);
}

// Entries in many scripts, each with an attribution in ASCII of its
// own to find it by on the screen: Russian, Greek, Chinese, Japanese,
// emoji, combining accents, and a long paragraph of Chinese.
struct WorldEntry {
    std::string text;
    std::string found_by;
};

const WorldEntry world[] = {
    {"\u0420\u0443\u043a\u043e\u043f\u0438\u0441\u0438 \u043d\u0435 \u0433\u043e\u0440\u044f\u0442.\n"
     "    -- Bulgakov", "-- Bulgakov"},
    {"\u0393\u03bd\u1ff6\u03b8\u03b9 \u03c3\u03b5\u03b1\u03c5\u03c4\u03cc\u03bd, \u03bc\u03b7\u03b4\u1f72\u03bd "
     "\u1f04\u03b3\u03b1\u03bd \u2014 two sayings over the door of the temple at Delphi\n"
     "    -- Delphi", "-- Delphi"},
    {"\u5df1\u6240\u4e0d\u6b32\uff0c\u52ff\u65bd\u4e8e\u4eba\u3002\n    -- Confucius", "-- Confucius"},
    {"\u4e03\u8ee2\u3073\u516b\u8d77\u304d\u3002\u733f\u3082\u6728\u304b\u3089\u843d\u3061\u308b\u3002\u77f3\u306e"
     "\u4e0a\u306b\u3082\u4e09\u5e74\u3002\u4e95\u306e\u4e2d\u306e\u86d9\u5927\u6d77\u3092\u77e5\u3089\u305a\u3002"
     "\n    -- Proverbs", "-- Proverbs"},
    {"Emoji \U0001F600 \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EB\U0001F1F7 "
     "\u2764\uFE0F \u2728 in a line long enough to wrap\n    -- Emoji",
     "-- Emoji"},
    {"Cafe\u0301, Zoe\u0308 and Tie\u0302\u0301ng Vie\u0323\u0302t: a\u0300 e\u0301 i\u0302 o\u0303 u\u0308, "
     "accents that combine with the letter before them\n    -- Accents", "-- Accents"},
    {"\u5b66\u800c\u65f6\u4e60\u4e4b\uff0c\u4e0d\u4ea6\u8bf4\u4e4e\uff1f\u6709\u670b\u81ea\u8fdc\u65b9\u6765\uff0c"
     "\u4e0d\u4ea6\u4e50\u4e4e\uff1f\u4eba\u4e0d\u77e5\u800c\u4e0d\u6120\uff0c\u4e0d\u4ea6\u541b\u5b50\u4e4e\uff1f"
     "\u66fe\u5b50\u66f0\uff1a\u543e\u65e5\u4e09\u7701\u543e\u8eab\uff1a\u4e3a\u4eba\u8c0b\u800c\u4e0d\u5fe0\u4e4e"
     "\uff1f\u4e0e\u670b\u53cb\u4ea4\u800c\u4e0d\u4fe1\u4e4e\uff1f\u4f20\u4e0d\u4e60\u4e4e\uff1f\u5b50\u66f0\uff1a"
     "\u9053\u5343\u4e58\u4e4b\u56fd\uff0c\u656c\u4e8b\u800c\u4fe1\uff0c\u8282\u7528\u800c\u7231\u4eba\uff0c\u4f7f"
     "\u6c11\u4ee5\u65f6\u3002\n    -- Analects", "-- Analects"},
};

// The entries of a data file, after its mark.
std::vector<std::string> entries_of(const std::string& data)
{
    std::vector<std::string> entries;
    for (size_t start = data.compare(0, 3, mark) == 0 ? 3 : 0; start < data.size();) {
        size_t end = data.find("\r\n", start);
        entries.push_back(data.substr(start, end - start));
        start = end + 2;
    }
    return entries;
}

// The world's entries imported for terminals of three sizes: every
// entry written keeps every cluster of the entry it was read as, its
// paragraph of Chinese fills its display lines, and the real psieve,
// paudit and viewer take them whole on a terminal of that size.
TEST(PimportTerminal, should_make_entries_of_every_script_that_the_real_programs_take_whole)
{
    std::string input;
    for (const WorldEntry& e : world)
        input += e.text + "\n%\n";
    const int sizes[][2] = {{40, 12}, {80, 24}, {132, 43}};
    for (const auto& size : sizes) {
        const int width = size[0];
        const int height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TempDir dir;
        dir.write("world.txt", input);
        std::string screen = std::to_string(width) + "x" + std::to_string(height);
        RunResult made = run_program({PIMPORT_BINARY, "-q", "--screen=" + screen, "-o", dir.at("world.dat"),
                                      "--rejects", dir.at("rejects"), dir.at("world.txt")});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        std::string data = read_file(dir.at("world.dat"));
        ASSERT_EQ(data.compare(0, 3, mark), 0);
        std::vector<std::string> entries = entries_of(data);
        // All but the paragraph of Chinese on the smallest screen.
        EXPECT_EQ(entries.size(), width >= 80 ? 7u : 6u) << read_file(dir.at("rejects"));

        // Each written entry is one of the world's, every cluster of it
        // kept whole.
        std::vector<const WorldEntry*> shown;
        for (const std::string& entry : entries) {
            const WorldEntry* from = nullptr;
            for (const WorldEntry& e : world) {
                if (entry.find(e.found_by) != std::string::npos)
                    from = &e;
            }
            ASSERT_NE(from, nullptr) << entry;
            EXPECT_EQ(clusters_of_lines(entry, '|'), clusters_of_lines(from->text, '\n')) << entry;
            shown.push_back(from);
            if (from->found_by != "-- Analects")
                continue;
            // Chinese breaks between characters: each display line of
            // it is full but for a character or two kept with its
            // punctuation.
            FitBound b = fit_bound(width, height);
            std::vector<std::string> lines;
            for (size_t start = 0;;) {
                size_t bar = entry.find('|', start);
                lines.push_back(entry.substr(start, bar == std::string::npos ? bar : bar - start));
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
            ASSERT_GE(lines.size(), 3u);
            for (size_t i = 0; i + 2 < lines.size(); i++) {
                uint64_t room = static_cast<uint64_t>(i == 0 ? b.first_line : b.middle_line);
                EXPECT_GE(utf8_line_columns(lines[i].data(), lines[i].size()) + 4, room) << lines[i];
            }
        }

        PtyOptions options = terminal_of(width, height, dir);
        expect_the_tools_take_whole(options, "world.dat", data);
        options.env = faketime_env("2024-01-17 10:00:00");
        options.env.push_back("LC_ALL=C.UTF-8");
        PtySession s(options);
        ASSERT_TRUE(s.start({PITHIES_BINARY, "/A", dir.at("world.dat")}));
        for (const WorldEntry* e : shown) {
            ASSERT_TRUE(s.wait_until([&] {
                return s.emulator->screen_text().find(e->found_by) != std::string::npos || s.state != JobState::running;
            })) << framed(s.emulator->screen_text());
            ASSERT_EQ(s.state, JobState::running) << e->found_by << "\n" << s.output;
            EXPECT_NE(s.emulator->screen_text().find("Wednesday's Thought..."), std::string::npos);
            s.type("k");
            ASSERT_TRUE(s.wait_until([&] {
                return s.emulator->screen_text().find(e->found_by) == std::string::npos || s.state != JobState::running;
            }));
        }
        ASSERT_TRUE(s.wait_for_state(JobState::exited));
        EXPECT_EQ(s.exit_code, 0);
        EXPECT_EQ(s.output.find("too large"), std::string::npos) << s.output;
    }
}

} // namespace
