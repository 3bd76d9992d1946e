// The reader of collections: where entries begin and end, in the fortune
// format and one a line, and an entry past the cap in pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "import/fortune.h"
#include "support/temp_dir.h"

namespace {

struct Read {
    std::vector<std::string> entries;   // whole entries, and those past the cap put together
    std::vector<bool> oversized;
    int pieces = 0;
    bool binary = false;
};

Read read_all(const std::string& bytes, char delimiter = '%', bool one_per_line = false, Recoder* recoder = nullptr)
{
    TempDir dir;
    int fd = open(dir.write("input", bytes).c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    static FortuneReader reader;
    static FortuneEntry entry;
    fortune_start(&reader, fd, delimiter, one_per_line, recoder);
    Read read;
    read.binary = fortune_looks_binary(&reader);
    std::string oversized;
    for (;;) {
        FortuneStep step = fortune_next(&reader, &entry);
        EXPECT_NE(step, fortune_failed);
        if (step != fortune_entry)
            break;
        if (!entry.oversized) {
            EXPECT_LE(entry.raw.size(), fortune_entry_cap);
            read.entries.push_back(entry.raw);
            read.oversized.push_back(false);
            continue;
        }
        EXPECT_LE(entry.raw.size(), fortune_entry_cap + 128 * 1024) << "a piece is never much more than the cap";
        read.pieces++;
        oversized += entry.raw;
        if (entry.last_piece) {
            read.entries.push_back(oversized);
            read.oversized.push_back(true);
            oversized.clear();
        }
    }
    close(fd);
    return read;
}

using Entries = std::vector<std::string>;

TEST(FortuneReader, should_end_an_entry_at_a_line_that_is_the_delimiter_alone)
{
    struct Case {
        std::string input;
        Entries entries;
        const char* what;
    };
    const Case cases[] = {
        {"a\n%\nb\n%\n", {"a\n", "b\n"}, "each entry ended by a delimiter line"},
        {"a\n%\nlast line\nno end", {"a\n", "last line\nno end"}, "no delimiter or LF at the end"},
        {"a\n%", {"a\n"}, "a delimiter without its LF at the end"},
        {"%\na\n%\n%\n\n%\nb\n", {"a\n", "\n", "b\n"}, "no empty entries; a blank one is an entry"},
        {"dos\r\n%\r\nlines\r\n", {"dos\r\n", "lines\r\n"}, "CR LF line ends"},
        {"a\n%\r\r\nb\n", {"a\n", "b\n"}, "CRs after the delimiter"},
        {"a\n%\rb\n", {"a\n%\rb\n"}, "a CR, then more: text"},
        {"a\n%% a comment\n%%\nb\n%\n", {"a\nb\n"}, "comment lines are dropped"},
        {"%%only comments\n%\n", {}, "nothing but comments"},
        {"a\n% not alone\n%x\n100%\n %\n%\n", {"a\n% not alone\n%x\n100%\n %\n"}, "a line with more than the delimiter"},
        {"", {}, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_all(c.input).entries, c.entries) << c.what;
    EXPECT_EQ(read_all("a\n#\nb\n%\n##x\n", '#').entries, (Entries{"a\n", "b\n%\n"})) << "another delimiter";
}

TEST(FortuneReader, should_take_each_line_as_an_entry_with_one_a_line)
{
    EXPECT_EQ(read_all("a\n\nb|c\n%\n%%\nlast", '%', true).entries, (Entries{"a\n", "\n", "b|c\n", "%\n", "%%\n", "last"}));
}

// The delimiter, a comment and a line end, each cut by the edge of one
// read of the input (128 KiB) and the next.
TEST(FortuneReader, should_find_lines_that_two_reads_share)
{
    const size_t edge = 128 * 1024;
    struct Case {
        std::string tail;
        bool delimiter;   // the tail starts with a delimiter line
        bool comment;     // ... with a comment line
    };
    const Case cases[] = {{"%\nb\n", true, false}, {"%\r\nb\n", true, false}, {"%%c\nb\n", false, true},
                          {"%x\nb\n", false, false}};
    for (const Case& c : cases) {
        for (size_t cut = 1; cut < c.tail.size(); cut++) {
            std::string filler = std::string(edge - cut - 1, 'f') + "\n";
            Entries expected = c.delimiter ? Entries{filler, "b\n"}
                               : c.comment ? Entries{filler + "b\n"}
                                           : Entries{filler + c.tail};
            EXPECT_EQ(read_all(filler + c.tail).entries, expected)
                << testing::PrintToString(c.tail) << " cut after " << cut;
        }
    }
}

TEST(FortuneReader, should_give_an_entry_past_the_cap_in_pieces_and_go_on_after_it)
{
    std::string endless;
    while (endless.size() < 3 * fortune_entry_cap + 12345)
        endless += "an entry that never ends, ";
    const std::string long_entry = endless + "\n";
    Read read = read_all("before\n%\n" + long_entry + "%\nafter\n");
    EXPECT_EQ(read.entries, (Entries{"before\n", long_entry, "after\n"}));
    EXPECT_EQ(read.oversized, (std::vector<bool>{false, true, false}));
    EXPECT_GE(read.pieces, 2);

    Read lines = read_all("before\n" + long_entry + "after\n", '%', true);
    EXPECT_EQ(lines.entries, (Entries{"before\n", long_entry, "after\n"}));
    EXPECT_EQ(lines.oversized, (std::vector<bool>{false, true, false}));

    Read no_delimiter = read_all(endless);
    EXPECT_EQ(no_delimiter.entries, Entries{endless});
    EXPECT_EQ(no_delimiter.oversized, std::vector<bool>{true});
    Read at_cap = read_all(std::string(fortune_entry_cap - 1, 'c') + "\n");
    EXPECT_EQ(at_cap.oversized, std::vector<bool>{false}) << "an entry of the cap is held whole";
}

TEST(FortuneReader, should_call_binary_an_input_with_a_nul_in_its_first_4_kib)
{
    std::string text(8000, 'a');
    std::string nul_last_probed = text;
    nul_last_probed[fortune_binary_probe - 1] = '\0';
    std::string nul_after = text;
    nul_after[fortune_binary_probe] = '\0';
    EXPECT_TRUE(read_all(nul_last_probed).binary);
    EXPECT_TRUE(read_all(std::string("\0\0\0\x02", 4)).binary);
    Read later = read_all(nul_after);
    EXPECT_FALSE(later.binary);
    EXPECT_EQ(later.entries, Entries{nul_after}) << "a NUL later is part of the text";
    EXPECT_FALSE(read_all("").binary);
}

TEST(FortuneReader, should_read_an_input_recoded_to_utf8)
{
    Recoder recoder;
    ASSERT_TRUE(recode_open(&recoder, "UTF-16LE"));
    std::string utf16;
    for (char c : std::string("caf\xE9\n%\nb\n"))
        utf16 += std::string(1, c) + '\0';
    EXPECT_EQ(read_all(utf16, '%', false, &recoder).entries, (Entries{"caf\xC3\xA9\n", "b\n"}));
    EXPECT_FALSE(read_all(utf16, '%', false, &recoder).binary) << "NULs of UTF-16 are not binary";
    iconv_close(recoder.cd);
}

} // namespace
