/*
 * Checks the reading and writing of text with CR LF line ends, mostly through real files in a
 * temporary folder. On the reading side, stored bytes lose their CRs and stop at the first Ctrl-Z,
 * while positions keep counting bytes of the file; on the writing side, LF becomes CR LF unless
 * the text is passed as stored. The larger tests build random input from a fixed seed and compare
 * the result with a simple model. A WriteBehind can be handed to a reader or writer after its
 * open; it is started before them and stopped once they are closed.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/same_bytes.h"
#include "support/temp_dir.h"
#include "support/text_model.h"

namespace {

// Every line a reader gives with a buffer of size bytes.
std::vector<std::string> read_lines(const std::string& path, int size)
{
    auto reader = std::make_unique<TextReader>();
    EXPECT_EQ(text_reader_open(reader.get(), path.c_str()), text_open_ok);
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    int n;
    // The count leaves out the closing zero, so a call gives at most size - 1 bytes, and 0 means
    // the data is over. An empty line still counts 1 for its LF, so it does not end the loop.
    while ((n = text_reader_read_line(reader.get(), buffer.data(), size)) > 0) {
        EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
        // Built from the count, so that a zero byte within the text is kept: "a\0b\n" comes back
        // as 4 bytes.
        lines.emplace_back(buffer.data(), static_cast<size_t>(n));
    }
    text_reader_close(reader.get());
    return lines;
}

TEST(TextReader, should_drop_every_cr_and_end_the_data_at_the_first_ctrl_z)
{
    struct Case {
        std::string bytes;
        int size;
        std::vector<std::string> lines;
    };
    // In the size 3 case the first read is full after "ab"; the next one passes the three CRs and
    // gives "\n" alone, then "cd" comes without an LF. A CR as the last byte, as in "c\r", makes
    // no line of its own.
    const Case cases[] = {
        {"", 16, {}},
        {"one\r\ntwo\nthree", 16, {"one\n", "two\n", "three"}},
        {"a\rb\r\r\nc\r", 16, {"ab\n", "c"}},
        {"\r\n\n", 16, {"\n", "\n"}},
        {"kept\n\x1Alost\n", 16, {"kept\n"}},
        {"cut\x1A", 16, {"cut"}},
        {"\x1A\n", 16, {}},
        {"abcdefgh\n", 4, {"abc", "def", "gh\n"}},   // size - 1 bytes a read
        {"ab\r\r\r\ncd", 3, {"ab", "\n", "cd"}},     // CRs never count
        {std::string("a\0b\n", 4), 16, {std::string("a\0b\n", 4)}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.write("lines.txt", c.bytes);
        EXPECT_EQ(read_lines(path, c.size), c.lines) << testing::PrintToString(c.bytes);
    }
}

// Reads across many buffer refills with random CR placement and line
// lengths, against a plain model of the same rules.
TEST(TextReader, should_match_a_byte_by_byte_model_across_buffer_ends)
{
    std::mt19937 random(7);
    TempDir dir;
    for (int round = 0; round < 20; round++) {
        std::string bytes;
        size_t length = 100000 + random() % 150000;
        while (bytes.size() < length) {
            unsigned r = random() % 100;
            bytes += r < 5 ? '\r' : r < 8 ? '\n' : r < 9 ? '|' : static_cast<char>('a' + r % 26);
        }
        // Every fourth round ends early: the 999 bytes after the Ctrl-Z must not come back.
        if (round % 4 == 0)
            bytes[length - 1000] = 0x1A;
        int size = round % 2 ? 1024 : 4096;
        std::vector<std::string> expected = text_mode_reads(bytes, static_cast<size_t>(size - 1));
        std::string path = dir.write("random.txt", bytes);
        ASSERT_EQ(read_lines(path, size), expected) << "round " << round;
    }
}

// The mark is passed over only where it is the file's first three bytes,
// and the lines after it read as in a file without it; positions stay
// those of the file.
TEST(TextReader, should_pass_over_the_utf8_mark_at_the_start_and_nothing_else)
{
    struct Case {
        std::string bytes;
        bool marked;
        std::vector<std::string> lines;
    };
    const std::string mark = "\xEF\xBB\xBF";
    // With two marks in a row the second is text and stays in the first line. A mark alone, or one
    // right before a Ctrl-Z, is a file without lines.
    const Case cases[] = {
        {mark + "one\r\ntwo\n", true, {"one\n", "two\n"}},
        {mark, true, {}},
        {mark + "\r\n", true, {"\n"}},
        {mark + mark + "x\n", true, {mark + "x\n"}},
        {mark + "\x1A" + "lost\n", true, {}},
        {"\xEF\xBB", false, {"\xEF\xBB"}},
        {"\xEF\xBB" "A\n", false, {"\xEF\xBB" "A\n"}},
        {"x" + mark + "\n", false, {"x" + mark + "\n"}},
        {"", false, {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.write("marked.txt", c.bytes);
        auto reader = std::make_unique<TextReader>();
        ASSERT_EQ(text_reader_open(reader.get(), path.c_str()), text_open_ok);
        // Asked before the first read, at position 0. A true answer moves the position to 3, and a
        // false one must leave the bytes to be read as text, as with the two bytes "\xEF\xBB".
        EXPECT_EQ(text_reader_take_utf8_mark(reader.get()), c.marked) << testing::PrintToString(c.bytes);
        EXPECT_EQ(text_reader_position(reader.get()), c.marked ? 3 : 0);
        std::vector<std::string> lines;
        char line[64];
        int n;
        while ((n = text_reader_read_line(reader.get(), line, sizeof line)) > 0)
            lines.emplace_back(line, static_cast<size_t>(n));
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.bytes);
        // The loop has run to the end, so this also checks that a seek brings a finished reader
        // back. Cases without lines are left out, since a read there gives 0.
        if (c.marked && !c.lines.empty()) {
            ASSERT_TRUE(text_reader_seek(reader.get(), 3));
            ASSERT_GT(text_reader_read_line(reader.get(), line, sizeof line), 0);
            EXPECT_EQ(std::string(line), c.lines[0]) << "a seek to the first position after the mark";
        }
        text_reader_close(reader.get());
    }
}

TEST(TextReader, should_go_back_to_a_position_it_gave)
{
    TempDir dir;
    std::string path = dir.write("seek.txt", "first\r\nsecond\r\n\x1A");
    auto reader = std::make_unique<TextReader>();
    ASSERT_EQ(text_reader_open(reader.get(), path.c_str()), text_open_ok);
    char line[16];
    // 6 is the length of "first\n" as given, but the position after it is 7, since the dropped CR
    // is still a byte of the file.
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 6);
    int64_t second = text_reader_position(reader.get());
    EXPECT_EQ(second, 7);
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 7);
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 0);
    // The read before this met the Ctrl-Z and gave 0; the seek has to undo that end as well as
    // move back.
    ASSERT_TRUE(text_reader_seek(reader.get(), second));
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 7);
    EXPECT_STREQ(line, "second\n");
    text_reader_close(reader.get());
}

TEST(TextReader, should_show_the_stored_bytes_of_its_block_up_to_a_ctrl_z)
{
    TempDir dir;
    // The literal is in two parts because e and f are hex digits and would otherwise be taken into
    // the \x1A escape.
    std::string path = dir.write("peek.txt", "ab\r\ncd\x1A" "ef\n");
    auto reader = std::make_unique<TextReader>();
    ASSERT_EQ(text_reader_open(reader.get(), path.c_str()), text_open_ok);
    const unsigned char* bytes = nullptr;
    int available = text_reader_peek(reader.get(), &bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(available)), "ab\r\ncd");
    // A skip counts stored bytes, so "ab\r\n" is 4, and the line read next starts at "cd" and ends
    // at the Ctrl-Z with no LF.
    text_reader_skip(reader.get(), 4);
    EXPECT_EQ(text_reader_position(reader.get()), 4);
    char line[16];
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 2);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(text_reader_peek(reader.get(), &bytes), 0);
    text_reader_close(reader.get());
}

// A reader that takes bytes from the block as it stands (looking for
// the Ctrl-Z itself), now and then a line, and now and then goes back
// to a position it had, across many blocks, against a plain model; in
// its later rounds reading behind writes, into two larger blocks in turn.
TEST(TextReader, should_give_the_same_text_through_unchecked_peeks_lines_and_seeks)
{
    std::mt19937 random(13);
    TempDir dir;
    auto behind = std::make_unique<WriteBehind>();
    ASSERT_TRUE(write_behind_start(behind.get()));
    for (int round = 0; round < 8; round++) {
        bool reading_behind = round >= 4;
        size_t block = static_cast<size_t>(reading_behind ? text_read_behind_block_size : text_read_block_size);
        std::string bytes;
        size_t length = 2 * block + random() % 300000;
        while (bytes.size() < length) {
            unsigned r = random() % 100;
            bytes += r < 3 ? '\r' : r < 10 ? '\n' : static_cast<char>('a' + r % 26);
        }
        if (round % 2 == 0)
            bytes[block + random() % 100000] = 0x1A;
        std::string text = text_mode_text(bytes);
        std::string path = dir.write("mixed.txt", bytes);
        auto reader = std::make_unique<TextReader>();
        ASSERT_EQ(text_reader_open(reader.get(), path.c_str()), text_open_ok);
        if (reading_behind)
            text_reader_read_behind(reader.get(), behind.get());
        std::string got;
        // Positions the reader gave, each with the length of the text
        // before it; a seek goes back to the latest one, or now and then
        // to any of them, often one in a block read before.
        std::vector<std::pair<int64_t, size_t>> marks = {{0, 0}};
        int lines = 0;
        int peeks = 0;
        int seeks = 0;
        for (;;) {
            // Of 64 values, 24 read a line, one marks or seeks, and the other 39 peek. After 50
            // seeks that one peeks too, so that going back cannot keep the loop from reaching the
            // end.
            unsigned kind = random() % 64;
            if (kind < 24) {
                char line[64];
                int n = text_reader_read_line(reader.get(), line, sizeof line);
                if (n == 0)
                    break;
                got.append(line, static_cast<size_t>(n));
                lines++;
            } else if (kind == 24 && seeks < 50) {
                if (random() % 2) {
                    size_t which = random() % 4 ? marks.size() - 1 : random() % marks.size();
                    std::pair<int64_t, size_t> to = marks[which];
                    // Later marks go, because their lengths count text that got no longer holds
                    // after the cut below; a seek to one of them would make resize add zero bytes
                    // instead.
                    marks.resize(which + 1);
                    ASSERT_TRUE(text_reader_seek(reader.get(), to.first));
                    EXPECT_EQ(text_reader_position(reader.get()), to.first);
                    got.resize(to.second);
                    seeks++;
                } else {
                    marks.emplace_back(text_reader_position(reader.get()), got.size());
                }
            } else {
                // This block is the bytes, not the size of the same name outside. The count may
                // run past a Ctrl-Z, so the loop below has to stop there itself.
                const unsigned char* block = nullptr;
                int available = text_reader_peek_unchecked(reader.get(), &block);
                if (available == 0)
                    break;
                peeks++;
                // Up to a random point, stopping before a Ctrl-Z and
                // taking stored bytes as a text read would.
                int take = static_cast<int>(random() % 3000) % (available + 1);
                int taken = 0;
                while (taken < take && block[taken] != 0x1A) {
                    if (block[taken] != '\r')
                        got += static_cast<char>(block[taken]);
                    taken++;
                }
                // By stored bytes, the dropped CRs among them; the length added to got would leave
                // the reader too far back.
                text_reader_skip(reader.get(), taken);
                if (taken < take) {
                    // At the Ctrl-Z: the checked ways see the end there.
                    const unsigned char* rest = nullptr;
                    EXPECT_EQ(text_reader_peek(reader.get(), &rest), 0);
                    break;
                }
            }
        }
        // Every kind of call took its turn.
        EXPECT_GT(lines, 0) << "round " << round;
        EXPECT_GT(peeks, 0) << "round " << round;
        EXPECT_GT(seeks, 0) << "round " << round;
        EXPECT_FALSE(reader->failed);
        text_reader_close(reader.get());
        ASSERT_TRUE(same_bytes(got, text)) << "round " << round;
    }
    write_behind_stop(behind.get());
}

TEST(TextReader, should_take_only_regular_files)
{
    TempDir dir;
    mkdir(dir.at("folder").c_str(), 0755);
    // A plain read-only open of a FIFO waits for a writer, and there is none here, so the open has
    // to refuse it without waiting.
    mkfifo(dir.at("fifo").c_str(), 0644);
    dir.write("UPPER.DAT", "x");
    auto reader = std::make_unique<TextReader>();
    EXPECT_EQ(text_reader_open(reader.get(), dir.at("folder").c_str()), text_open_not_regular);
    EXPECT_EQ(text_reader_open(reader.get(), dir.at("fifo").c_str()), text_open_not_regular);
    EXPECT_EQ(text_reader_open(reader.get(), dir.at("missing").c_str()), text_open_failed);
    EXPECT_EQ(text_reader_open(reader.get(), dir.at("upper.dat").c_str()), text_open_ok);
    text_reader_close(reader.get());
}

// /proc/self/mem is a regular file whose first page can never be read.
TEST(TextReader, should_end_the_data_and_say_so_at_a_read_error)
{
    auto reader = std::make_unique<TextReader>();
    ASSERT_EQ(text_reader_open(reader.get(), "/proc/self/mem"), text_open_ok);
    char line[16];
    // The open succeeds and the first read fails. The count is 0 as at a normal end, so failed is
    // what tells the two apart.
    EXPECT_EQ(text_reader_read_line(reader.get(), line, sizeof line), 0);
    EXPECT_TRUE(reader->failed);
    text_reader_close(reader.get());
}

TEST(TextWriter, should_write_each_lf_as_cr_lf_and_nothing_else_changed)
{
    TempDir dir;
    std::string big(100000, 'x');
    // The LF is far into a single write, and the text after it has to move on by one byte: 100000
    // bytes in, 100001 out.
    big[70000] = '\n';
    struct Case {
        std::vector<std::string> writes;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"one\n", "two\n", "last"}, "one\r\ntwo\r\nlast"},
        {{"\n\n", "a\rb\n"}, "\r\n\r\na\rb\r\n"},
        {{big}, big.substr(0, 70000) + "\r\n" + big.substr(70001)},
    };
    for (const Case& c : cases) {
        auto writer = std::make_unique<TextWriter>();
        // All cases write the same file, so old contents have to go: the third case leaves 9 bytes
        // where the second left 14.
        ASSERT_EQ(text_writer_open(writer.get(), dir.at("out.txt").c_str()), text_open_ok);
        for (const std::string& w : c.writes)
            text_writer_write(writer.get(), w.data(), static_cast<int>(w.size()));
        EXPECT_TRUE(text_writer_close(writer.get()));
        EXPECT_EQ(read_file(dir.at("out.txt")), c.expected);
    }
}

TEST(TextWriter, should_write_stored_text_as_it_stands_in_order_with_the_rest)
{
    TempDir dir;
    std::string stored(100000, 's');
    // Puts in a CR LF pair and keeps the length. Stored text must not be translated, or the pair
    // would come out as CR CR LF.
    stored.replace(50000, 2, "\r\n");
    auto writer = std::make_unique<TextWriter>();
    ASSERT_EQ(text_writer_open(writer.get(), dir.at("out.txt").c_str()), text_open_ok);
    text_writer_write(writer.get(), "text\n", 5);
    text_writer_write_stored(writer.get(), "stored\r\n", 8);
    text_writer_write_stored(writer.get(), stored.data(), static_cast<int>(stored.size()));
    text_writer_write(writer.get(), "end\n", 4);
    EXPECT_TRUE(text_writer_close(writer.get()));
    EXPECT_EQ(read_file(dir.at("out.txt")), "text\r\nstored\r\n" + stored + "end\r\n");
}

// Copied, stored, and queued writes (queued ones from one long text,
// side by side or apart, short and long, many of them) with sends now
// and then, against the bytes each would add on its own.
TEST(TextWriter, should_write_queued_pieces_in_order_with_the_rest)
{
    std::mt19937 random(9);
    std::string source;
    // About one byte in seven is an LF, mostly with no CR anywhere near, so that a stored or
    // queued piece translated by mistake would show.
    while (source.size() < 400000)
        source += static_cast<char>(random() % 7 ? 'a' + random() % 26 : '\n');
    TempDir dir;
    auto behind = std::make_unique<WriteBehind>();
    ASSERT_TRUE(write_behind_start(behind.get()));
    for (int round = 0; round < 12; round++) {
        // The later rounds with the writes made behind.
        bool writing_behind = round >= 6;
        auto writer = std::make_unique<TextWriter>();
        ASSERT_EQ(text_writer_open(writer.get(), dir.at("out.txt").c_str()), text_open_ok);
        if (writing_behind)
            text_writer_write_behind(writer.get(), behind.get());
        std::string expected;
        size_t next = 0;   // where a queued piece side by side with the last one starts
        // Sends are rare, so that the queue fills up at times.
        for (int op = 0; op < 1000; op++) {
            unsigned kind = random() % 100;
            size_t length = random() % 50 == 0 ? random() % 100000 : random() % 1200;
            size_t from = random() % 3 ? next : random() % source.size();
            if (from + length > source.size())
                from = 0;
            std::string piece = source.substr(from, length);
            int size = static_cast<int>(length);
            // 10 values in 100 write with translation, 10 write stored text, one sends and the
            // other 79 queue.
            if (kind < 10) {
                text_writer_write(writer.get(), piece.data(), size);
                for (char c : piece)
                    expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
            } else if (kind < 20) {
                text_writer_write_stored(writer.get(), piece.data(), size);
                expected += piece;
            } else if (kind == 20) {
                // Nothing is added to expected: a send changes when bytes go out, not which ones.
                text_writer_send(writer.get());
                if (writing_behind && random() % 2)
                    write_behind_post(behind.get());
            } else {
                // Queued from source and not from piece, which ends with this turn; source stays
                // in place until after the close. A copied write may have come between two pieces
                // that adjoin in source, and it has to stay between them in the file.
                text_writer_queue_stored(writer.get(), source.data() + from, size);
                expected += piece;
                next = from + length;
            }
        }
        EXPECT_TRUE(text_writer_close(writer.get()));
        ASSERT_TRUE(same_bytes(read_file(dir.at("out.txt")), expected)) << "round " << round;
    }
    write_behind_stop(behind.get());
}

TEST(TextWriter, should_write_more_pieces_apart_than_its_queue_holds)
{
    std::string source;
    for (int i = 0; i < 2000; i++)
        source += std::string(600, static_cast<char>('a' + i % 26)) + "\r\n";
    TempDir dir;
    auto writer = std::make_unique<TextWriter>();
    ASSERT_EQ(text_writer_open(writer.get(), dir.at("out.txt").c_str()), text_open_ok);
    std::string expected;
    // Every other one, so that no two are side by side.
    for (size_t at = 0; at < source.size(); at += 2 * 602) {
        text_writer_queue_stored(writer.get(), source.data() + at, 602);
        expected += source.substr(at, 602);
        // True at each seventh queued piece from the first on (0, 8428, 16856), so translated text
        // goes between queued ones.
        if (at % (7 * 602) == 0) {
            text_writer_write(writer.get(), "x\n", 2);
            expected += "x\r\n";
        }
    }
    EXPECT_TRUE(text_writer_close(writer.get()));
    EXPECT_EQ(read_file(dir.at("out.txt")), expected);
}

TEST(TextWriter, should_report_a_full_disk_for_queued_pieces)
{
    std::string stored(5000, 's');
    auto writer = std::make_unique<TextWriter>();
    ASSERT_EQ(text_writer_open(writer.get(), "/dev/full"), text_open_ok);
    text_writer_write(writer.get(), "lost\n", 5);
    text_writer_queue_stored(writer.get(), stored.data(), static_cast<int>(stored.size()));
    // Writes to /dev/full fail with ENOSPC. The failure can be seen right after the send, and the
    // close still reports it.
    text_writer_send(writer.get());
    EXPECT_TRUE(writer->failed);
    EXPECT_EQ(writer->error, ENOSPC);
    EXPECT_FALSE(text_writer_close(writer.get()));
}

TEST(TextWriter, should_reuse_a_file_of_the_same_name_in_another_case)
{
    TempDir dir;
    dir.write("PITHIES.OK", "old contents");
    auto writer = std::make_unique<TextWriter>();
    ASSERT_EQ(text_writer_open(writer.get(), dir.at("pithies.ok").c_str()), text_open_ok);
    text_writer_write(writer.get(), "new\n", 4);
    EXPECT_TRUE(text_writer_close(writer.get()));
    EXPECT_EQ(read_file(dir.at("PITHIES.OK")), "new\r\n");
    EXPECT_NE(access(dir.at("pithies.ok").c_str(), F_OK), 0);
}

// An output that is empty already, made by the open or left so, is not
// truncated again (a truncate marks the file changed, which shows in its
// modification time); one that holds anything is emptied.
TEST(TextWriter, should_empty_only_a_file_that_holds_anything)
{
    struct Case {
        bool exists;
        std::string contents;
        bool created;
        bool touched;
    };
    const Case cases[] = {
        {false, "", true, false},
        {true, "", false, false},
        {true, "last run's entries\r\n", false, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.at("pithies.ok");
        if (c.exists) {
            dir.write("pithies.ok", c.contents);
            // A modification time far in the past, so that a truncate, which sets it to the
            // present, shows even in whole seconds.
            const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
        }
        auto writer = std::make_unique<TextWriter>();
        bool created = false;
        ASSERT_EQ(text_writer_open_kept(writer.get(), path.c_str(), &created), text_open_ok);
        EXPECT_EQ(created, c.created);
        // A file just made has the present time, so it is set back through the open descriptor
        // before text_writer_empty is called; otherwise a needless truncate would not show.
        if (created) {
            const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(futimens(writer->fd, long_ago), 0);
        }
        EXPECT_TRUE(text_writer_empty(writer.get()));
        EXPECT_TRUE(text_writer_close(writer.get()));
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0) << testing::PrintToString(c.contents);
        EXPECT_EQ(st.st_mtim.tv_sec != 1000000000, c.touched) << testing::PrintToString(c.contents);
    }
}

TEST(TextWriter, should_report_a_full_disk)
{
    auto writer = std::make_unique<TextWriter>();
    ASSERT_EQ(text_writer_open(writer.get(), "/dev/full"), text_open_ok);
    // With no send here, the failure is looked for at the close, and error can still be read after
    // it.
    text_writer_write(writer.get(), "lost\n", 5);
    EXPECT_FALSE(text_writer_close(writer.get()));
    EXPECT_EQ(writer->error, ENOSPC);
}

} // namespace
