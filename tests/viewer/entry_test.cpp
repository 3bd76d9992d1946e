#include "viewer/entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

TEST(EntryOffset, should_follow_the_draw_for_given_clock_readings)
{
    struct Case {
        int hundredths;
        int64_t seconds;
        int64_t length;
        int64_t offset;
    };
    const Case cases[] = {
        {0, 1766400000, 9163, 0},           // hundredths 0 seed 0: the first draw is 0
        {1, 65536, 9163, 0},                // a product that is a multiple of 65536 seeds 0
        {4, 16384, 9163, 0},
        {37, 1766400000, 9163, 5784},       // seed 40960
        {1, 1, 1000, 1},                    // seed 1: draws 346 and 130
        {12, 1234567890, 100, 45},          // seed 8664
        {99, 2147483647, 8389632, 8153558}, // the longest file the angle is exact for
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry_offset_for_clock(c.hundredths, c.seconds, c.length), c.offset)
            << c.hundredths << " " << c.seconds << " " << c.length;
    }
    // Only the low 32 bits of the seconds go into the seed.
    EXPECT_EQ(entry_offset_for_clock(37, 1766400000LL + (1LL << 32), 9163), 5784);
}

TEST(EntryOffset, should_stay_within_the_file_for_any_reading_and_length)
{
    std::mt19937_64 random(5);
    const int64_t lengths[] = {0, 1, 2, 3, 1000, 8389632, 8389633, (1LL << 31) - 1, 1LL << 31, 3LL << 30,
                               1LL << 40, 1LL << 53};
    for (int64_t length : lengths) {
        for (int i = 0; i < 2000; i++) {
            int64_t offset = entry_offset_for_clock(static_cast<int>(random() % 100),
                                                    static_cast<int64_t>(random() % (1LL << 34)), length);
            ASSERT_GE(offset, 0) << length;
            ASSERT_LE(offset, length) << length;
        }
    }
}

// The reader as it is described: one byte read at a time, each byte
// that is not a LF followed by a step back of two.
struct Reference {
    std::string entry;
    int64_t position;
};

Reference reference_read(const std::string& bytes, int64_t offset)
{
    int64_t size = static_cast<int64_t>(bytes.size());
    int64_t pos = 0;
    if (offset != 0) {
        pos = offset;
        for (;;) {
            int c = pos < size ? static_cast<unsigned char>(bytes[static_cast<size_t>(pos)]) : -1;
            if (c >= 0)
                pos++;
            if (c == '\n')
                break;
            pos -= 2;
            if (pos <= 0) {
                pos = 0;
                break;
            }
        }
    }
    std::string line;
    while (pos < size && line.size() < 1023) {
        line += bytes[static_cast<size_t>(pos++)];
        if (line.back() == '\n')
            break;
    }
    return Reference{line.substr(0, std::strlen(line.c_str())), pos};
}

struct ReadEntryTest : testing::Test {
    std::unique_ptr<BinaryFile> owned = std::make_unique<BinaryFile>();
    BinaryFile* file = owned.get();
    TempDir dir;
    char entry[entry_buffer_size];

    // Not open until open() opens it: closing it then must not close
    // descriptor 0, which another file may have by then.
    ReadEntryTest() { file->fd = -1; }

    void open(const std::string& bytes)
    {
        binary_file_close(file);
        ASSERT_TRUE(binary_file_open(file, dir.write("data", bytes).c_str()));
    }
    void TearDown() override { binary_file_close(file); }
};

TEST_F(ReadEntryTest, should_read_the_entry_that_holds_the_offset)
{
    struct Case {
        const char* file;
        size_t file_length;
        int64_t offset;
        const char* entry;
        int64_t position;
    };
    const Case cases[] = {
        // AB CR LF CD CR LF
        {"AB\r\nCD\r\n", 8, 0, "AB\r\n", 4},
        {"AB\r\nCD\r\n", 8, 1, "AB\r\n", 4},
        {"AB\r\nCD\r\n", 8, 2, "AB\r\n", 4},     // the CR belongs to its entry
        {"AB\r\nCD\r\n", 8, 3, "CD\r\n", 8},     // a LF gives the next entry
        {"AB\r\nCD\r\n", 8, 6, "CD\r\n", 8},
        {"AB\r\nCD\r\n", 8, 7, "", 8},           // the final LF: nothing after it
        {"AB\r\nCD\r\n", 8, 8, "CD\r\n", 8},     // the length: the step back starts two before the end
        {"AB\r\nCD\r\n\x1a", 9, 7, "\x1a", 9},   // a Ctrl-Z tail is an entry of its own
        {"AB\r\nCD\r\n\x1a", 9, 8, "\x1a", 9},
        {"AB\r\nCD\r\n\x1a", 9, 9, "\x1a", 9},
        {"AB\r\nCD\r\n\r\n", 10, 8, "\r\n", 10}, // an empty last line
        {"AB\r\nCD\r\n\r\n", 10, 9, "", 10},
        {"AB\r\nCD\r\n\r\n", 10, 10, "\r\n", 10},
        {"\r\nAB\r\n", 6, 1, "AB\r\n", 6},       // offset 1 on the LF of an empty first line
        {"\nAB\n", 4, 1, "\n", 1},               // bare LF: the byte at 0 is never looked at
        {"\nAB\n", 4, 3, "", 4},
        {"A\nB", 3, 2, "B", 3},                  // a last line without a line end
        {"A\nB", 3, 3, "B", 3},                  // the step back lands on the LF
        {"A\0B\r\nC\r\n", 8, 1, "A", 5},         // a NUL ends the entry's text
        {"", 0, 0, "", 0},
        {"X", 1, 1, "X", 1},
    };
    for (const Case& c : cases) {
        open(std::string(c.file, c.file_length));
        std::strcpy(entry, "stale");
        int64_t position = read_entry_at(file, c.offset, entry);
        EXPECT_STREQ(entry, c.entry) << "offset " << c.offset << " of file of " << c.file_length;
        EXPECT_EQ(position, c.position) << "offset " << c.offset << " of file of " << c.file_length;
    }
}

TEST_F(ReadEntryTest, should_hold_at_most_1023_bytes_of_an_entry)
{
    open(std::string(1022, 'x') + "\n" + std::string(1023, 'y') + "\n" + std::string(1500, 'z') + "\n");
    EXPECT_EQ(read_entry_at(file, 0, entry), 1023);
    EXPECT_EQ(std::strlen(entry), 1023u);
    EXPECT_EQ(entry[1022], '\n') << "1022 bytes in front of the LF: read with it";
    EXPECT_EQ(read_entry_at(file, 1500, entry), 2046);
    EXPECT_EQ(entry[1022], 'y') << "1023 in front of it: read without it";
    EXPECT_EQ(read_entry_at(file, 3000, entry), 2047 + 1023);
    EXPECT_EQ(std::strlen(entry), 1023u);
}

TEST_F(ReadEntryTest, should_tell_a_read_that_stopped_between_the_cr_and_the_lf_of_a_line_end)
{
    const std::string full(1022, 'x');
    struct Case {
        std::string file;
        bool cut;
        const char* what;
    };
    const Case cases[] = {
        {full + "\r\nnext\r\n", true, "the LF just past the buffer"},
        {full + "\r\n", true, "the LF the file's last byte"},
        {full + "\ry\r\n", false, "a CR within a longer line"},
        {full + "\r", false, "a CR at the end of the file"},
        {std::string(1021, 'x') + "\r\n", false, "the whole line end in the buffer"},
        {"ab\r\n", false, "a short entry"},
        {std::string(10, 'x') + '\0' + std::string(1011, 'x') + "\r\n", false, "a NUL that ends the text first"},
    };
    for (const Case& c : cases) {
        open(c.file);
        int64_t end = read_entry_at(file, 0, entry);
        EXPECT_EQ(entry_cut_before_lf(file, end, entry), c.cut) << c.what;
    }
}

TEST_F(ReadEntryTest, should_stay_within_a_file_that_shrinks_after_it_was_opened)
{
    std::string path = dir.write("data", "AB\r\nCD\r\nEF\r\nGH\r\n");
    ASSERT_TRUE(binary_file_open(file, path.c_str()));
    ASSERT_EQ(truncate(path.c_str(), 5), 0);
    for (int64_t offset = 0; offset <= 16; offset++) {
        int64_t position = read_entry_at(file, offset, entry);
        EXPECT_LE(position, 5) << "offset " << offset;
        EXPECT_TRUE(std::string(entry) == "AB\r\n" || std::string(entry) == "C" || std::string(entry).empty())
            << "offset " << offset << ": " << entry;
    }
}

TEST_F(ReadEntryTest, should_read_as_the_byte_by_byte_reader_does_for_any_file_and_offset)
{
    std::mt19937 random(9);
    const char alphabet[] = {'\n', '\r', 'a', 'b', '|', '\0', '\x1a'};
    for (int run = 0; run < 400; run++) {
        std::string bytes;
        int size = run < 380 ? random() % 40 : 1000 + random() % 200000;
        for (int i = 0; i < size; i++)
            bytes += run < 380 ? alphabet[random() % 7] : (random() % 1500 ? 'a' : '\n');
        open(bytes);
        for (int64_t offset = 0; offset <= size; offset += run < 380 ? 1 : 1 + random() % 5000) {
            Reference expected = reference_read(bytes, offset);
            int64_t position = read_entry_at(file, offset, entry);
            ASSERT_EQ(std::string(entry), expected.entry) << "run " << run << " offset " << offset;
            ASSERT_EQ(position, expected.position) << "run " << run << " offset " << offset;
        }
    }
}

// In a UTF-8 data file every offset counts from the byte after the mark:
// each offset reads what it reads in the same bytes without the mark,
// the step back stops there without looking at the byte there (a LF
// first included), and the search for text goes round to there.
TEST_F(ReadEntryTest, should_read_a_marked_file_as_the_bytes_after_its_mark)
{
    std::mt19937 random(22);
    const char alphabet[] = {'\n', '\r', 'a', ' ', '|', '\0', '\x1a'};
    auto plain_owned = std::make_unique<BinaryFile>();
    BinaryFile* plain = plain_owned.get();
    for (int run = 0; run < 300; run++) {
        std::string bytes = run == 0 ? "\nAB\r\n" : "";
        int size = random() % 30;
        for (int i = 0; run > 0 && i < size; i++)
            bytes += alphabet[random() % 7];
        ASSERT_TRUE(binary_file_open(plain, dir.write("plain", bytes).c_str()));
        open("\xEF\xBB\xBF" + bytes);
        ASSERT_TRUE(binary_file_take_utf8_mark(file));
        for (int64_t offset = 0; offset <= static_cast<int64_t>(bytes.size()); offset++) {
            char expected[entry_buffer_size];
            int64_t expected_position = read_entry_at(plain, offset, expected);
            ASSERT_EQ(read_entry_at(file, offset, entry), expected_position) << testing::PrintToString(bytes) << offset;
            ASSERT_STREQ(entry, expected) << testing::PrintToString(bytes) << " offset " << offset;
            int64_t expected_end = 0;
            bool expected_found = read_next_entry_with_text(plain, offset, expected, &expected_end);
            int64_t end = 0;
            ASSERT_EQ(read_next_entry_with_text(file, offset, entry, &end), expected_found) << offset;
            ASSERT_STREQ(entry, expected) << testing::PrintToString(bytes) << " next from " << offset;
            if (expected_found) {
                ASSERT_EQ(end, expected_end) << testing::PrintToString(bytes) << " next from " << offset;
            }
            ASSERT_EQ(entry_cut_before_lf(file, end, entry), entry_cut_before_lf(plain, expected_end, expected));
        }
        binary_file_close(plain);
    }
}

TEST(EntryText, should_count_every_byte_but_blanks_bars_line_ends_and_ctrl_z_as_text)
{
    struct Case {
        const char* entry;
        bool text;
    };
    const Case cases[] = {
        {"", false},          {"\r\n", false}, {"\n", false},   {" | |\r\n", false}, {"\x1a", false},
        {"\r\n\x1a", false}, {"x", true},       {"  .\r\n", true}, {"|\t|\r\n", true},   {"\x1b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry_has_text(c.entry), c.text) << testing::PrintToString(std::string(c.entry));
}

TEST_F(ReadEntryTest, should_find_the_next_entry_with_text_going_round_the_file)
{
    const std::string blank_run(2000, ' ');
    struct Case {
        std::string file;
        int64_t offset;
        const char* entry;   // nullptr: none
        int64_t end = 0;     // the position just after it
    };
    const Case cases[] = {
        {"A\r\n\r\nB\r\n", 1, "B\r\n", 8},
        {"A\r\n\r\nB\r\n", 6, "A\r\n", 3},                        // after the end, from the start
        {"A\r\n\r\nB\r\n", 3, "B\r\n", 8},                        // on a LF: after the entry that follows it
        {"\r\nA\r\n", 0, "A\r\n", 5},                             // offset 0 stands for the first entry
        {"A\r\n\r\n", 4, "A\r\n", 3},                             // the final LF: nothing after it
        {"\r\n\r\nA", 1, "A", 5},                                 // a last line without a line end
        {"\r\n" + blank_run + "x\r\nC\r\n", 1, "C\r\n", 2008},    // what is shown of a long line counts
        {std::string("\r\n\0abc\r\nD\r\n", 11), 1, "D\r\n", 11},   // and what a NUL leaves of one
        {"\r\n | \r\n\x1a", 2, nullptr},
        {"A\r\n", 1, nullptr},                                   // no other entry
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        open(c.file);
        int64_t end = -1;
        bool found = read_next_entry_with_text(file, c.offset, entry, &end);
        EXPECT_EQ(found, c.entry != nullptr) << testing::PrintToString(c.file) << " from " << c.offset;
        if (found && c.entry != nullptr) {
            EXPECT_STREQ(entry, c.entry) << testing::PrintToString(c.file) << " from " << c.offset;
            EXPECT_EQ(end, c.end) << testing::PrintToString(c.file) << " from " << c.offset;
        }
    }
}

// The read calls this process has made so far, as the kernel counts
// them, or -1 where it does not say.
long long read_calls_so_far()
{
    FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr)
        return -1;
    long long calls = -1;
    char name[32];
    long long value;
    while (std::fscanf(io, "%31s %lld", name, &value) == 2) {
        if (std::strcmp(name, "syscr:") == 0)
            calls = value;
    }
    std::fclose(io);
    return calls;
}

// A file that shrinks after it was opened (the walk's next offset then
// lies past its end): the step back lands where the two-byte steps of
// the plain reader land, with the same parity, for every offset up to
// the old length and beyond it.
TEST_F(ReadEntryTest, should_step_back_from_past_the_end_of_a_shrunk_file_as_two_byte_steps_do)
{
    std::mt19937 random(21);
    for (int run = 0; run < 300; run++) {
        std::string bytes;
        int size = run < 250 ? random() % 60 : 70000 + random() % 200000;
        while (static_cast<int>(bytes.size()) < size)
            bytes += random() % 12 ? static_cast<char>('a' + random() % 26) : '\n';
        int shrunk = static_cast<int>(random() % (bytes.size() + 1));
        std::string path = dir.write("data", bytes);
        binary_file_close(file);
        ASSERT_TRUE(binary_file_open(file, path.c_str()));
        ASSERT_EQ(truncate(path.c_str(), shrunk), 0);
        std::string left = bytes.substr(0, static_cast<size_t>(shrunk));
        int64_t last = static_cast<int64_t>(size) + 1 + random() % 3;
        for (int64_t offset = run < 250 ? 0 : shrunk; offset <= last; offset += run < 250 ? 1 : 1 + random() % 997) {
            Reference expected = reference_read(left, offset);
            int64_t position = read_entry_at(file, offset, entry);
            ASSERT_EQ(std::string(entry), expected.entry) << "run " << run << " offset " << offset;
            ASSERT_EQ(position, expected.position) << "run " << run << " offset " << offset;
        }
    }
}

// The step back from a position gigabytes past the end of a file that
// shrank costs a few reads, not one for every window below it.
TEST_F(ReadEntryTest, should_step_back_over_a_shrunk_file_in_a_few_reads)
{
    std::string path = dir.write("data", "");
    const int64_t old_length = 1LL << 30;
    ASSERT_EQ(truncate(path.c_str(), old_length), 0);   // sparse: no disk taken
    ASSERT_TRUE(binary_file_open(file, path.c_str()));
    ASSERT_EQ(file->length, old_length);
    dir.write("data", "first\nsecond\nlast\n");
    struct Case {
        int64_t offset;
        const char* entry;
    };
    // 18 bytes: the steps land on 16 (inside the last line) or on 17 (its
    // LF: nothing after it), by the offset's parity.
    const Case cases[] = {{old_length, "last\n"}, {old_length - 1, ""}, {old_length - 3, ""},
                          {old_length + 4, "last\n"}};
    for (const Case& c : cases) {
        long long before = read_calls_so_far();
        if (before < 0)
            GTEST_SKIP() << "the kernel does not count read calls here";
        read_entry_at(file, c.offset, entry);
        long long reads = read_calls_so_far() - before;
        EXPECT_STREQ(entry, c.entry) << c.offset;
        // Reading the count takes a read or two of its own.
        EXPECT_LE(reads, 8) << "offset " << c.offset;
    }
}

} // namespace
