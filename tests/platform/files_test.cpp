/*
 * Runs the file-opening and file-reading functions on real files made in a temporary directory and
 * compares their answers with known bytes. The opening tests cover names that differ in case, what
 * kinds of file are kept, and the state of the descriptor handed back. The BinaryFile tests share
 * a fixture that owns one reader, which is opened, queried by byte position, and closed before it
 * is opened again. Small tables pin down the edge cases, and two randomized tests compare many
 * answers with an unmarked copy of the file or with a plain search of the bytes in memory.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

// Reads from the descriptor's current position and leaves closing to the caller. A read error ends
// the loop just as the end of the file does, so it shows up as content that is too short.
std::string read_fd(int fd)
{
    std::string content;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<size_t>(n));
    return content;
}

// Needs a file system that tells case apart, since two of the files differ only in that. For
// data/pithies.dat neither is exact, and PITHIES.DAT comes first because I (0x49) sorts before i
// (0x69).
TEST(OpenIgnoringCase, should_find_each_component_by_name_ignoring_the_case_of_letters)
{
    TempDir dir;
    mkdir(dir.at("Data").c_str(), 0755);
    dir.write("Data/Pithies.dat", "mixed");
    dir.write("Data/PITHIES.DAT", "upper");
    dir.write("Data/other.dat", "other");
    struct Case {
        const char* name;
        // The content tells which of the files was opened, as the descriptor alone does not.
        const char* content;
    };
    const Case cases[] = {
        {"Data/Pithies.dat", "mixed"},   // the exact name wins
        {"data/pithies.dat", "upper"},   // else the first match in byte order
        {"DATA/OTHER.DAT", "other"},
        {"data//other.dat", "other"},
    };
    for (const Case& c : cases) {
        int fd = open_ignoring_case(dir.at(c.name).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(read_fd(fd), c.content) << c.name;
        close(fd);
    }
    EXPECT_LT(open_ignoring_case(dir.at("data/missing.dat").c_str(), O_RDONLY), 0);
    // The folder is Data, so dat is only the beginning of its name: a component has to match in
    // full.
    EXPECT_LT(open_ignoring_case(dir.at("dat/other.dat").c_str(), O_RDONLY), 0);
}

TEST(OpenIgnoringCase, should_look_in_the_current_directory_for_a_relative_name)
{
    TempDir dir;
    dir.write("QUOTES.DAT", "here");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    int fd = open_ignoring_case("quotes.dat", O_RDONLY);
    // Goes back before the descriptor is checked, because a failed ASSERT returns at once and
    // would leave the whole test process in the temporary directory. The open descriptor does not
    // depend on the current directory.
    EXPECT_EQ(chdir(previous), 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_fd(fd), "here");
    close(fd);
}

// Owns the one reader the tests use through the plain pointer, on the heap rather than within the
// fixture.
struct BinaryFileTest : testing::Test {
    std::unique_ptr<BinaryFile> owned = std::make_unique<BinaryFile>();
    BinaryFile* file = owned.get();
    TempDir dir;

    // Runs even when an ASSERT has cut a test short. Tests that close the reader themselves reach
    // this as well, so closing must also be harmless on a reader already closed or whose last open
    // failed.
    void TearDown() override { binary_file_close(file); }
};

TEST_F(BinaryFileTest, should_open_only_regular_files)
{
    EXPECT_TRUE(binary_file_open(file, dir.write("ok.dat", "abc").c_str()));
    EXPECT_EQ(file->length, 3);
    binary_file_close(file);
    EXPECT_FALSE(binary_file_open(file, dir.path.c_str())) << "a directory";
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0600), 0);
    // Nothing ever writes to this FIFO, so an open that waited would hang the test here rather
    // than fail it.
    EXPECT_FALSE(binary_file_open(file, dir.at("fifo").c_str())) << "a FIFO, without waiting for a writer";
    EXPECT_FALSE(binary_file_open(file, dir.at("missing").c_str()));
    EXPECT_FALSE(binary_file_open(file, "/dev/null")) << "a device";
}

// The one open of a regular file that every reader uses: what it keeps,
// and why it keeps nothing else, without ever waiting on a FIFO.
TEST(RegularFileOpen, should_keep_only_a_regular_file_and_say_why_not)
{
    TempDir dir;
    dir.write("Ok.dat", "abc");
    mkdir(dir.at("folder").c_str(), 0755);
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        bool ignoring_case;
        FileOpenResult result;
        const char* what;
    } cases[] = {
        {dir.at("Ok.dat"), false, file_open_ok, "a regular file"},
        {dir.at("OK.DAT"), true, file_open_ok, "found ignoring case"},
        {dir.at("OK.DAT"), false, file_open_failed, "not found under that name exactly"},
        {dir.at("missing"), true, file_open_failed, "nothing there"},
        {dir.at("folder"), false, file_open_not_regular, "a directory"},
        {dir.at("fifo"), false, file_open_not_regular, "a FIFO, without waiting for a writer"},
        {"/dev/null", false, file_open_not_regular, "a device"},
    };
    for (const auto& c : cases) {
        // Starting values that no success leaves behind: -1 shows below that a refused file stored
        // no descriptor, and errno is cleared so that ENOENT can only come from this call.
        int fd = -1;
        int64_t length = -1;
        errno = 0;
        FileOpenResult result = regular_file_open(c.path.c_str(), c.ignoring_case, &fd, &length);
        EXPECT_EQ(result, c.result) << c.what;
        if (result == file_open_ok) {
            EXPECT_EQ(length, 3) << c.what;
            // Opening without waiting on a FIFO takes O_NONBLOCK, which must be gone from a
            // descriptor that is kept. It is a status flag, read with F_GETFL, while close-on-exec
            // belongs to the descriptor and is read with F_GETFD.
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.what << ": reads block from then on";
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.what;
            EXPECT_EQ(read_fd(fd), "abc") << c.what;
            close(fd);
        } else {
            EXPECT_EQ(fd, -1) << c.what << ": nothing kept";
        }
        // Only a failed open promises an errno; for a file that opened but is not regular, the
        // result itself is the reason.
        if (result == file_open_failed) {
            EXPECT_EQ(errno, ENOENT) << c.what;
        }
    }
    // A FIFO opened for writing with no reader is no regular file either;
    // one opened for reading is kept where any file will do.
    int fd = -1;
    int64_t length = -1;
    // With no reader this open fails with ENXIO, so the function is handed -1 and has to tell this
    // case from an ordinary failure. It must come before the open for reading below, which would
    // give the FIFO a reader and let this one succeed.
    EXPECT_EQ(file_keep_opened(open(dir.at("fifo").c_str(), O_WRONLY | O_NONBLOCK), false, &fd, &length),
              file_open_not_regular);
    int reading = open(dir.at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_EQ(file_keep_opened(reading, false, &fd, &length), file_open_ok);
    EXPECT_EQ(fd, reading);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

// The files hold equal bytes, so only their identity can tell them apart; a hard link is a second
// name for the same inode.
TEST(SameFile, should_tell_one_file_under_two_names_from_two_files)
{
    TempDir dir;
    std::string first = dir.write("first", "same");
    std::string other = dir.write("other", "same");
    ASSERT_EQ(link(first.c_str(), dir.at("linked").c_str()), 0);
    struct stat a, b, c;
    ASSERT_EQ(stat(first.c_str(), &a), 0);
    ASSERT_EQ(stat(dir.at("linked").c_str(), &b), 0);
    ASSERT_EQ(stat(other.c_str(), &c), 0);
    EXPECT_TRUE(same_file(a, b)) << "a hard link";
    EXPECT_TRUE(same_file(a, a));
    EXPECT_FALSE(same_file(a, c)) << "another file of the same bytes";
}

TEST_F(BinaryFileTest, should_read_a_line_up_to_its_lf_or_the_buffer_limit)
{
    ASSERT_TRUE(binary_file_open(file, dir.write("lines", "ab\r\ncdefgh\nlast").c_str()));
    struct Case {
        int64_t pos;
        int size;
        const char* line;
    };
    // The lines start at 0, 4 and 11, and the file is 15 bytes long. The size includes the
    // terminating null: 5 from position 4 leaves room for "cdef", and 1 leaves room for no byte at
    // all, so the count is 0.
    const Case cases[] = {
        {0, 100, "ab\r\n"}, {2, 100, "\r\n"}, {4, 100, "cdefgh\n"}, {4, 5, "cdef"},
        {11, 100, "last"},  {14, 100, "t"},   {4, 1, ""},
    };
    for (const Case& c : cases) {
        char out[100] = "untouched";
        int count = binary_file_read_line(file, c.pos, reinterpret_cast<unsigned char*>(out), c.size);
        EXPECT_EQ(count, static_cast<int>(std::strlen(c.line))) << c.pos << "/" << c.size;
        if (count > 0) {
            EXPECT_STREQ(out, c.line) << c.pos << "/" << c.size;
        }
    }
    // Position 15 is one past the last byte, the first that holds nothing.
    char out[16] = "untouched";
    EXPECT_EQ(binary_file_read_line(file, 15, reinterpret_cast<unsigned char*>(out), 16), 0);
    EXPECT_STREQ(out, "untouched") << "nothing read leaves the buffer as it was";
    EXPECT_EQ(binary_file_byte_at(file, 15), -1);
    EXPECT_EQ(binary_file_byte_at(file, 14), 't');
}

// A file with the mark reads as the bytes after it: every position,
// length and answer as for a file of those bytes alone.
TEST_F(BinaryFileTest, should_read_a_marked_file_as_the_bytes_after_its_mark)
{
    // A fixed seed gives the same files and queries each time, so a failure can be repeated.
    std::mt19937 random(22);
    const std::string mark = "\xEF\xBB\xBF";
    for (int run = 0; run < 4; run++) {
        // An empty file, one of 5 bytes, then two and three windows plus up to 2999 bytes, so that
        // the shift by the mark is also tried across window edges.
        size_t size = run == 0 ? 0 : run == 1 ? 5 : static_cast<size_t>(binary_window_size) * run + random() % 3000;
        std::string bytes(size, 'x');
        for (char& b : bytes)
            b = random() % 50 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        std::string plain_path = dir.write("plain" + std::to_string(run), bytes);
        std::string marked_path = dir.write("marked" + std::to_string(run), mark + bytes);
        auto plain_owned = std::make_unique<BinaryFile>();
        BinaryFile* plain = plain_owned.get();
        ASSERT_TRUE(binary_file_open(plain, plain_path.c_str()));
        ASSERT_TRUE(binary_file_open(file, marked_path.c_str()));
        // The mark is not dropped by opening; it takes this call, made before any position is
        // used. On the plain file it answers false and must change nothing.
        EXPECT_FALSE(binary_file_take_utf8_mark(plain));
        EXPECT_TRUE(binary_file_take_utf8_mark(file));
        EXPECT_EQ(file->length, plain->length);
        for (int query = 0; query < 200; query++) {
            // Runs from -2 to size + 3, so positions before the start and past the end are asked
            // for too.
            int64_t pos = static_cast<int64_t>(random() % (size + 6)) - 2;
            int64_t low = pos - static_cast<int64_t>(random() % 100000);
            ASSERT_EQ(binary_file_byte_at(file, pos), binary_file_byte_at(plain, pos)) << pos;
            ASSERT_EQ(binary_file_find_last(file, '\n', low, pos), binary_file_find_last(plain, '\n', low, pos));
            ASSERT_EQ(binary_file_find_first(file, '\n', pos), binary_file_find_first(plain, '\n', pos));
            unsigned char a[1024];
            unsigned char b[1024];
            int count = binary_file_read_line(file, pos, a, sizeof a);
            ASSERT_EQ(count, binary_file_read_line(plain, pos, b, sizeof b)) << pos;
            ASSERT_EQ(std::string(reinterpret_cast<char*>(a), static_cast<size_t>(count)),
                      std::string(reinterpret_cast<char*>(b), static_cast<size_t>(count)));
        }
        binary_file_close(plain);
        binary_file_close(file);
    }
}

TEST_F(BinaryFileTest, should_take_the_mark_only_as_the_first_three_bytes)
{
    struct Case {
        std::string bytes;
        bool marked;
        int64_t length;
    };
    // Only one mark is taken: of two in a row the second stays as content, leaving length 3. Two
    // bytes of the mark, a different third byte, or a blank before it leave the file whole.
    const Case cases[] = {
        {"\xEF\xBB\xBF", true, 0},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", true, 3},
        {"\xEF\xBB", false, 2},
        {"\xEF\xBB\xBE\r\n", false, 5},
        {" \xEF\xBB\xBF", false, 4},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(binary_file_open(file, dir.write("mark", c.bytes).c_str()));
        EXPECT_EQ(binary_file_take_utf8_mark(file), c.marked) << testing::PrintToString(c.bytes);
        EXPECT_EQ(file->length, c.length) << testing::PrintToString(c.bytes);
        // The first byte after a mark that was taken, or -1 if nothing follows. The cast matters
        // for the doubled mark, where the byte is 0xEF: it must compare as 239, not as a negative
        // char.
        EXPECT_EQ(binary_file_byte_at(file, 0), c.bytes.size() > (c.marked ? 3u : 0u)
                                                    ? static_cast<unsigned char>(c.bytes[c.marked ? 3 : 0])
                                                    : -1);
        binary_file_close(file);
    }
}

// The reader moves its window over the file; every answer must be what
// a plain scan of the bytes gives, across window edges and the end.
TEST_F(BinaryFileTest, should_answer_as_a_plain_scan_of_the_bytes_would)
{
    std::mt19937 random(3);
    for (int run = 0; run < 6; run++) {
        // One, two or three windows plus up to 4999 bytes. Runs 0 to 2 have about one LF in 4000
        // bytes, so many lines exceed the line buffer; runs 3 to 5 repeat the sizes with one in
        // 40.
        size_t size = static_cast<size_t>(binary_window_size) * (1 + run % 3) + random() % 5000;
        std::string bytes(size, 'x');
        for (char& b : bytes)
            b = random() % (run < 3 ? 4000 : 40) == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        std::string path = dir.write("data" + std::to_string(run), bytes);
        ASSERT_TRUE(binary_file_open(file, path.c_str()));
        for (int query = 0; query < 300; query++) {
            int64_t pos = static_cast<int64_t>(random() % (size + 10));
            int64_t low = pos - static_cast<int64_t>(random() % 200000);
            int64_t expected_last = -1;
            // Both ends of the range count. A position past the end starts at the last byte, and a
            // low bound below zero stops at the first.
            for (int64_t i = std::min<int64_t>(pos, size - 1); i >= std::max<int64_t>(low, 0); i--) {
                if (bytes[static_cast<size_t>(i)] == '\n') {
                    expected_last = i;
                    break;
                }
            }
            ASSERT_EQ(binary_file_find_last(file, '\n', low, pos), expected_last) << low << ".." << pos;
            size_t next = pos < static_cast<int64_t>(size) ? bytes.find('\n', static_cast<size_t>(pos)) : std::string::npos;
            ASSERT_EQ(binary_file_find_first(file, '\n', pos), next == std::string::npos ? -1 : static_cast<int64_t>(next));
            ASSERT_EQ(binary_file_byte_at(file, pos),
                      pos < static_cast<int64_t>(size) ? static_cast<unsigned char>(bytes[static_cast<size_t>(pos)]) : -1);
            char line[1024];
            int count = binary_file_read_line(file, pos, reinterpret_cast<unsigned char*>(line), sizeof line);
            std::string expected_line;
            if (pos < static_cast<int64_t>(size)) {
                size_t end = bytes.find('\n', static_cast<size_t>(pos));
                size_t length = end == std::string::npos ? size - static_cast<size_t>(pos) : end - static_cast<size_t>(pos) + 1;
                // The line keeps its LF, hence the 1 added above: an LF at the position itself
                // gives a line of length 1. The cut at 1023 leaves one byte of the 1024 for the
                // terminating null.
                expected_line = bytes.substr(static_cast<size_t>(pos), std::min<size_t>(length, 1023));
            }
            ASSERT_EQ(std::string(line, static_cast<size_t>(count)), expected_line) << "at " << pos;
        }
        binary_file_close(file);
    }
}

} // namespace
