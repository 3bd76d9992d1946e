// Debian's own collections (the package fortunes-min): every file of
// /usr/share/games/fortunes/ given at once, as a user would give them,
// into one data file that the real psieve and paudit take whole and the
// viewer shows to its end; and every entry of them laid out for the
// default screen, 80 x 24, as a reader would want it and as the three
// programs' own rules take it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "import/charset.h"
#include "import/convert.h"
#include "import/fit.h"
#include "import/fortune.h"
#include "support/layout_faults.h"
#include "support/real_rules.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string collections = "/usr/share/games/fortunes";

std::vector<std::string> every_file()
{
    std::vector<std::string> files;
    DIR* d = opendir(collections.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            files.push_back(collections + "/" + name);
    }
    if (d)
        closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

// The entries of a fortune file by a plain count: the stretches between
// lines that are % alone, with something but blanks in them.
int count_entries(const std::string& text)
{
    int count = 0;
    bool something = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        start = lf == std::string::npos ? text.size() : lf + 1;
        if (line == "%") {
            count += something;
            something = false;
        } else if (line.compare(0, 2, "%%") != 0 && line.find_first_not_of(" \t") != std::string::npos) {
            something = true;
        }
    }
    return count + something;
}

size_t count_of(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        count++;
    return count;
}

// The entries of a fortune file as read, by a plain split: the lines
// between lines that are % alone, comments (%%) left out, entries of
// nothing but blanks skipped.
std::vector<std::string> plain_entries(const std::string& text)
{
    std::vector<std::string> entries;
    std::string entry;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        start = lf == std::string::npos ? text.size() : lf + 1;
        if (line == "%") {
            if (entry.find_first_not_of(" \t\r\n") != std::string::npos)
                entries.push_back(entry);
            entry.clear();
        } else if (line.compare(0, 2, "%%") != 0) {
            entry += line + "\n";
        }
    }
    if (entry.find_first_not_of(" \t\r\n") != std::string::npos)
        entries.push_back(entry);
    return entries;
}

// A display line break that the words of an entry were laid out with,
// which stands for the blanks where it broke, or for nothing where a
// word too long for a display line was cut.
const char display_break = '\x01';

// An entry of ASCII text as a reader sees its words: each line (ended
// by separator) printed as on a teletype (a backspace steps back, and
// what is printed over a letter shows where it is not _), control
// characters left out, | as box, and every run of blanks and line
// breaks one space, or display_break where it holds a display line
// break (with separator |, the display lines of a data file's entry).
std::string words_seen(const std::string& entry, char separator, const std::string& box)
{
    std::string seen;
    size_t start = 0;
    while (start < entry.size()) {
        size_t end = entry.find(separator, start);
        std::string line = entry.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? entry.size() : end + 1;
        std::string printed;
        size_t at = 0;
        for (char c : line) {
            unsigned char u = static_cast<unsigned char>(c);
            if (c == '\b') {
                at = at > 0 ? at - 1 : 0;
            } else if (c == '\t' || (u >= 0x20 && u != 0x7F)) {
                char shown = c == '\t' ? ' ' : c;
                if (at < printed.size()) {
                    if (shown != '_')
                        printed[at] = shown;
                } else {
                    printed += shown;
                }
                at++;
            }
        }
        seen += printed + (separator == '|' ? display_break : ' ');
    }
    std::string words;
    for (char c : seen) {
        bool blank = c == ' ' || c == display_break;
        if (blank && !words.empty() && (words.back() == ' ' || words.back() == display_break)) {
            if (c == display_break)
                words.back() = display_break;
        } else if (blank) {
            if (!words.empty())
                words += c;
        } else {
            words += c == '|' ? box : std::string(1, c);
        }
    }
    if (!words.empty() && (words.back() == ' ' || words.back() == display_break))
        words.pop_back();
    return words;
}

// Whether the words of an entry written (words_seen of its display
// lines) are those it was read with: the same characters and blanks,
// each display line break standing for blanks or, where a word was cut,
// for nothing.
bool same_words(const std::string& read, const std::string& written)
{
    size_t r = 0;
    for (char c : written) {
        if (c == display_break) {
            r += r < read.size() && read[r] == ' ';
            continue;
        }
        if (r == read.size() || read[r] != c)
            return false;
        r++;
    }
    return r == read.size();
}

// The whole of fortunes-min through pimport (with encoding_arguments),
// then through psieve, paudit and the viewer: every entry written is
// taken whole by all three, and keeps every character it was read with.
void expect_debian_collections_whole(const std::vector<std::string>& encoding_arguments, bool utf8)
{
    std::vector<std::string> files = every_file();
    ASSERT_FALSE(files.empty()) << collections << " is empty: scripts/install-test-deps.sh installs fortunes-min";
    int expected_entries = 0;
    std::string binary_warnings;
    std::vector<std::string> read_entries;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& path : files) {
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        if (!seen.insert({st.st_dev, st.st_ino}).second)
            continue;
        std::string text = read_file(path);
        if (std::memchr(text.data(), '\0', std::min<size_t>(text.size(), 4096)) != nullptr) {
            binary_warnings += "pimport: " + path + ": binary file, skipped\n";
            continue;
        }
        expected_entries += count_entries(text);
        for (const std::string& entry : plain_entries(text))
            read_entries.push_back(entry);
    }
    ASSERT_FALSE(binary_warnings.empty()) << "the index files sit beside the collections";
    ASSERT_EQ(read_entries.size(), static_cast<size_t>(expected_entries));

    TempDir dir;
    std::vector<std::string> arguments = {PIMPORT_BINARY, "-o", dir.at("quotes.dat"), "--rejects", dir.at("rejected")};
    arguments.insert(arguments.end(), encoding_arguments.begin(), encoding_arguments.end());
    arguments.insert(arguments.end(), files.begin(), files.end());
    RunResult imported = run_program(arguments);
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const std::string mark = utf8 ? "\xEF\xBB\xBF" : "";
    const std::string not_kept = utf8 ? "" : ", 0 characters shown as ?";
    std::string data = read_file(dir.at("quotes.dat"));
    ASSERT_EQ(data.compare(0, mark.size(), mark), 0) << "a UTF-8 data file starts with the mark";
    int written = static_cast<int>(count_of(data, "\r\n"));
    int rejected = static_cast<int>(count_of(read_file(dir.at("rejected")), "\n%\n"));
    EXPECT_EQ(imported.err, binary_warnings + "pimport: " + std::to_string(expected_entries) +
                                " entries read, " + std::to_string(written) + " written, " +
                                std::to_string(rejected) + " rejected as too large for 80x24" + not_kept + "\n")
        << "each collection read once, the index files skipped";
    EXPECT_GT(written, expected_entries * 9 / 10);
    for (size_t i = mark.size(); i < data.size(); i++) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        bool line_end = (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') || (c == '\n' && data[i - 1] == '\r');
        ASSERT_TRUE(line_end || (c >= 0x20 && c != 0x7F)) << "byte " << i << " is " << int(c);
    }

    // Every entry written, in the order read, has the words of the
    // entry it was read as.
    std::vector<std::string> entries;
    for (size_t start = mark.size(); start < data.size();) {
        size_t end = data.find("\r\n", start);
        entries.push_back(data.substr(start, end - start));
        start = end + 2;
    }
    size_t next = 0;
    int kept = 0;
    const std::string box = utf8 ? "\xE2\x94\x82" : "\xB3";
    for (const std::string& entry : entries) {
        std::string words = words_seen(entry, '|', "|");
        while (next < read_entries.size() && !same_words(words_seen(read_entries[next], '\n', box), words))
            next++;
        kept += next < read_entries.size();
        ASSERT_LT(next, read_entries.size()) << "no entry read gives\n" << entry;
        next++;
    }
    EXPECT_EQ(kept, written) << "no character of an entry written is lost";

    RunOptions in_dir;
    in_dir.directory = dir.path;
    RunResult sorted = run_program({PSIEVE_BINARY, "quotes.dat"}, in_dir);
    EXPECT_EQ(sorted.exit_code, 0);
    EXPECT_EQ(read_file(dir.at("pithies.bad")), mark) << "nothing bad";
    EXPECT_TRUE(read_file(dir.at("pithies.ok")) == data);

    RunResult checked = run_program({PAUDIT_BINARY, "quotes.dat"}, in_dir);
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.out, "Current screen is:  80 columns wide, 25 lines high\n"
                           "Reading QUOTES.DAT ...\n\n"
                           "No oversized lines found for current screen size.\n")
        << "nothing listed";

    // The viewer's window takes each of them on 80 x 24, by its own
    // measure.
    int shown_whole = 0;
    for (const std::string& entry : entries)
        shown_whole += real_verdicts(entry, 80, 24, utf8).viewer_shows;
    EXPECT_EQ(shown_whole, written);

    RunOptions keys = in_dir;
    keys.input = std::string(static_cast<size_t>(written) + 10, 'k');
    keys.timeout_ms = 60000;
    RunResult walked = run_program({PITHIES_BINARY, "/A", "/T", "quotes.dat"}, keys);
    EXPECT_EQ(walked.exit_code, 0);
    EXPECT_EQ(count_of(walked.out, "'s Thought...\n\n"), static_cast<size_t>(written)) << "every entry shown";
    EXPECT_EQ(walked.out.find("too large"), std::string::npos);
    // Each entry shown as it stands in the data file, a display line a
    // line, ended by a bare LF.
    size_t shown = 0;
    for (std::string entry : entries) {
        std::replace(entry.begin(), entry.end(), '|', '\n');
        shown += walked.out.find("Thought...\n\n" + entry + "\n\n\n\nPress") != std::string::npos;
    }
    EXPECT_EQ(shown, static_cast<size_t>(written));

    // Read again as the data file it is, it comes out as it was.
    arguments = {PIMPORT_BINARY, "-o", "quotes.dat", "quotes.dat"};
    arguments.insert(arguments.end(), encoding_arguments.begin(), encoding_arguments.end());
    RunResult again = run_program(arguments, in_dir);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.err, "pimport: " + std::to_string(written) + " entries read, " + std::to_string(written) +
                             " written, 0 rejected as too large for 80x24" + not_kept + "\n");
    EXPECT_TRUE(read_file(dir.at("quotes.dat")) == data) << "the data file merged into itself is unchanged";
}

TEST(DebianCollections, should_import_every_collection_once_into_a_data_file_the_tools_take_whole)
{
    {
        SCOPED_TRACE("UTF-8, the default");
        expect_debian_collections_whole({}, true);
    }
    {
        SCOPED_TRACE("code page 437");
        expect_debian_collections_whole({"--encoding=cp437"}, false);
    }
}

// What the layout made of every entry of the collections.
struct Measured {
    int read = 0;
    int rejected = 0;
    int with_orphans = 0;      // entries with a display line of one or two words left between longer ones
    int with_stair_steps = 0;  // entries whose indentation steps within a paragraph
    int with_lost_characters = 0;
    int refused = 0;           // written, but refused by the viewer, psieve or paudit
    std::string first_fault;   // the first entry found with a fault, laid out
};

Measured measure_collections(int width, int height, Encoding encoding)
{
    Measured m;
    std::unique_ptr<Charsets> charsets(new Charsets);
    if (!charset_open(charsets.get()))
        return m;
    std::unique_ptr<FortuneReader> reader(new FortuneReader);
    FortuneEntry entry;
    ConvertedEntry converted;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& path : every_file()) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
            continue;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        fortune_start(reader.get(), fd, '%', fortune_reading_found, nullptr);
        if (!fortune_look_ahead(reader.get())) {
            bool one_a_line = reader->reading == fortune_reading_lines;
            while (fortune_next(reader.get(), &entry) == fortune_entry) {
                ConvertOutcome outcome =
                    convert_entry(charsets.get(), entry.raw, one_a_line, fit_bound(width, height), encoding, &converted);
                if (outcome == convert_empty)
                    continue;
                m.read++;
                if (outcome == convert_too_large) {
                    m.rejected++;
                    continue;
                }
                LayoutFaults faults = layout_faults(converted.lines, converted.text, encoding);
                bool refused = !real_verdicts(converted.text, width, height, encoding == encoding_utf8).all();
                m.with_orphans += faults.orphans > 0;
                m.with_stair_steps += faults.stair_steps > 0;
                m.with_lost_characters += !faults.characters_kept;
                m.refused += refused;
                if (m.first_fault.empty() &&
                    (faults.orphans > 0 || faults.stair_steps > 0 || !faults.characters_kept || refused)) {
                    std::string shown = converted.text;
                    std::replace(shown.begin(), shown.end(), '|', '\n');
                    m.first_fault = path + ":\n" + converted.lines + "\n->\n" + shown;
                }
            }
        }
        close(fd);
    }
    charset_close(charsets.get());
    return m;
}

TEST(DebianCollections, should_lay_every_entry_out_for_80_by_24_with_nothing_left_dangling_or_stepping)
{
    ASSERT_EQ(fit_default_width, 80);
    ASSERT_EQ(fit_default_height, 24);
    for (Encoding encoding : {encoding_utf8, encoding_cp437}) {
        Measured m = measure_collections(fit_default_width, fit_default_height, encoding);
        ASSERT_GT(m.read, 0) << collections << " is empty: scripts/install-test-deps.sh installs fortunes-min";
        SCOPED_TRACE(std::string(encoding == encoding_utf8 ? "UTF-8: " : "code page 437: ") + std::to_string(m.read) +
                     " entries read, " + std::to_string(m.rejected) + " rejected\n" + m.first_fault);
        EXPECT_EQ(m.with_orphans, 0);
        EXPECT_EQ(m.with_stair_steps, 0);
        EXPECT_EQ(m.with_lost_characters, 0);
        EXPECT_EQ(m.refused, 0) << "every entry written fits for the viewer, psieve and paudit";
        EXPECT_LT(m.rejected * 50, m.read) << "all but a few fit";
    }
}

} // namespace
