// The reader of collections: where entries begin and end, in the fortune
// format and one a line, and an entry past the cap in pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "import/fortune.h"
#include "support/temp_dir.h"

namespace {

// What one pass over an input gave. entries and oversized run in step, one element of each for an
// entry, while pieces counts the parts of all oversized entries together.
struct Read {
    std::vector<std::string> entries;   // whole entries, and those past the cap put together
    std::vector<bool> oversized;
    int pieces = 0;
    bool binary = false;
    FortuneReading reading = fortune_reading_found;   // as the reader settled it
    bool reading_found = false;
};

// Declared ahead since both ways to feed the reader, from a file and through a pipe, end in it.
Read read_fd(int fd, char delimiter, FortuneReading reading, Recoder* recoder);

// Feeds the reader from a real file, where a read can fill the reader's whole buffer; the tests
// that place a byte at the edge of a read count on this.
Read read_all(const std::string& bytes, char delimiter = '%', FortuneReading reading = fortune_reading_fortune,
              Recoder* recoder = nullptr)
{
    TempDir dir;
    int fd = open(dir.write("input", bytes).c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    Read read = read_fd(fd, delimiter, reading, recoder);
    close(fd);
    return read;
}

// The same through a pipe that gives the reader piece bytes a read at
// most, as a slow writer does.
Read read_in_pieces(const std::string& bytes, size_t piece, FortuneReading reading)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // The writer needs a thread of its own: it waits for the reader after each piece, and the
    // reader runs in the calling thread.
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size(); at += piece) {
            size_t count = std::min(piece, bytes.size() - at);
            EXPECT_EQ(write(ends[1], bytes.data() + at, count), static_cast<ssize_t>(count));
            int waiting = 1;
            // Waits until the pipe is empty before it writes the next piece. Otherwise pieces
            // would pile up in the pipe and one read would take several of them.
            while (ioctl(ends[1], FIONREAD, &waiting) == 0 && waiting > 0)
                sched_yield();
        }
        // The reader sees the end of the input only when the write end is closed; without this it
        // would wait forever.
        close(ends[1]);
    });
    Read read = read_fd(ends[0], '%', reading, nullptr);
    writer.join();
    close(ends[0]);
    return read;
}

Read read_fd(int fd, char delimiter, FortuneReading reading, Recoder* recoder)
{
    // Static, so the reader and the entry are used again by later calls, and fortune_start has to
    // clear what the input before left. It also means that only one thread at a time may call
    // read_fd.
    static FortuneReader reader;
    static FortuneEntry entry;
    fortune_start(&reader, fd, delimiter, reading, recoder);
    Read read;
    // Has to come before the two fields are copied: with fortune_reading_found the look-ahead is
    // what settles them. The entries are read even if it says binary, so a test can look at both.
    read.binary = fortune_look_ahead(&reader);
    read.reading = reader.reading;
    read.reading_found = reader.reading_found;
    std::string oversized;
    for (;;) {
        FortuneStep step = fortune_next(&reader, &entry);
        EXPECT_NE(step, fortune_failed);
        if (step != fortune_entry)
            break;
        // An entry within the cap comes whole in one step. Past the cap it comes in several, which
        // are put together below until last_piece, so the tests can compare the full text in both
        // cases.
        if (!entry.oversized) {
            EXPECT_LE(entry.raw.size(), fortune_entry_cap);
            read.entries.push_back(entry.raw);
            read.oversized.push_back(false);
            continue;
        }
        EXPECT_LE(entry.raw.size(), fortune_entry_cap + 128 * 1024) << "a piece is never much more than the cap";
        read.pieces++;
        oversized += entry.raw;
        // Only the last piece makes an entry. If the reader never marked one, the entry would be
        // missing from the result and the comparison would fail.
        if (entry.last_piece) {
            read.entries.push_back(oversized);
            read.oversized.push_back(true);
            oversized.clear();
        }
    }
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
    // The line ends stay in the entries, CR LF included; the delimiter and comment lines don't.
    // Blanks or CRs may follow the delimiter, but any text after them makes the line part of the
    // entry. A comment line doesn't end an entry: "a", a comment and "b" come out as the one entry
    // "a\nb\n".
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
        {"a\n% \nb\n%\t \t\nc\n% \r\nd\n%  ", {"a\n", "b\n", "c\n", "d\n"}, "blanks after the delimiter"},
        {"a\n% %\n%  x\n%\t%\n", {"a\n% %\n%  x\n%\t%\n"}, "blanks, then more: text"},
        {"a\n%%  a comment\n% \nb\n", {"a\n", "b\n"}, "a comment, then a delimiter with a blank"},
        {"", {}, "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_all(c.input).entries, c.entries) << c.what;
    // With # as the delimiter, a % alone is text and the doubled ## starts a comment.
    EXPECT_EQ(read_all("a\n#\nb\n%\n##x\n", '#').entries, (Entries{"a\n", "b\n%\n"})) << "another delimiter";
}

TEST(FortuneReader, should_take_each_line_as_an_entry_with_one_a_line)
{
    // Here neither the delimiter nor a comment nor a bar means anything, and an empty line is an
    // entry too, "\n".
    EXPECT_EQ(read_all("a\n\nb|c\n%\n%%\nlast", '%', fortune_reading_lines).entries, (Entries{"a\n", "\n", "b|c\n", "%\n", "%%\n", "last"}));
}

// The delimiter, a comment and a line end, each cut by the edge of one
// read of the input (128 KiB) and the next. The filler's first line is
// short, so that the input has an LF at its start and its CRs are no
// line ends.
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
        // cut is how many bytes of the tail the first read still gets; the rest comes with the
        // second. It stays below the tail's size so that both have a part.
        for (size_t cut = 1; cut < c.tail.size(); cut++) {
            // The length is 2 + (edge - cut - 3) + 1 = edge - cut. With cut 1 that is 131071
            // bytes, so the % is the last byte of the first read. The LF at the end puts the tail
            // at the start of a line, where a delimiter or comment has to stand.
            std::string filler = "f\n" + std::string(edge - cut - 3, 'f') + "\n";
            // A delimiter splits filler and b into two entries, a comment vanishes and leaves them
            // as one, and "%x" stays in the text.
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
    // Well over three caps, and not a multiple of the cap, so the last piece has another size than
    // those before it. There is no LF in it, so the reader can't wait for a line end to hand out a
    // piece.
    while (endless.size() < 3 * fortune_entry_cap + 12345)
        endless += "an entry that never ends, ";
    const std::string long_entry = endless + "\n";
    // The entries before and after show that the reader finds the delimiter again after the pieces
    // and that the next entry isn't marked oversized.
    Read read = read_all("before\n%\n" + long_entry + "%\nafter\n");
    EXPECT_EQ(read.entries, (Entries{"before\n", long_entry, "after\n"}));
    EXPECT_EQ(read.oversized, (std::vector<bool>{false, true, false}));
    EXPECT_GE(read.pieces, 2);

    // The same with one entry a line, where the LF that ends the long line has to end the entry as
    // well.
    Read lines = read_all("before\n" + long_entry + "after\n", '%', fortune_reading_lines);
    EXPECT_EQ(lines.entries, (Entries{"before\n", long_entry, "after\n"}));
    EXPECT_EQ(lines.oversized, (std::vector<bool>{false, true, false}));

    // Here the end of the input, with no LF or delimiter, has to give the last piece.
    Read no_delimiter = read_all(endless);
    EXPECT_EQ(no_delimiter.entries, Entries{endless});
    EXPECT_EQ(no_delimiter.oversized, std::vector<bool>{true});
    // cap - 1 letters and the LF make exactly the cap, the largest entry that isn't oversized.
    Read at_cap = read_all(std::string(fortune_entry_cap - 1, 'c') + "\n");
    EXPECT_EQ(at_cap.oversized, std::vector<bool>{false}) << "an entry of the cap is held whole";
}

TEST(FortuneReader, should_call_binary_an_input_with_a_nul_in_its_first_4_kib)
{
    std::string text(8000, 'a');
    std::string nul_last_probed = text;
    // The last byte the probe looks at; the NUL at fortune_binary_probe below is the first one it
    // doesn't.
    nul_last_probed[fortune_binary_probe - 1] = '\0';
    std::string nul_after = text;
    nul_after[fortune_binary_probe] = '\0';
    EXPECT_TRUE(read_all(nul_last_probed).binary);
    // An input shorter than the probe. The length 4 is given since a string made from the literal
    // alone would end at its first NUL.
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
    // In UTF-16LE a character below U+0100 is its byte and then a zero byte: E9 becomes E9 00, and
    // has to come out as the UTF-8 bytes C3 A9.
    for (char c : std::string("caf\xE9\n%\nb\n"))
        utf16 += std::string(1, c) + '\0';
    EXPECT_EQ(read_all(utf16, '%', fortune_reading_fortune, &recoder).entries, (Entries{"caf\xC3\xA9\n", "b\n"}));
    // The recoder has been through one whole input by now, so this also shows that it can serve a
    // second one.
    EXPECT_FALSE(read_all(utf16, '%', fortune_reading_fortune, &recoder).binary) << "NULs of UTF-16 are not binary";
    iconv_close(recoder.cd);
}

// With no reading asked for, the look-ahead decides: one entry a line
// where no line of it is the delimiter (blanks after it allowed) and
// more than one line holds text; the fortune format otherwise.
TEST(FortuneReader, should_read_one_entry_a_line_where_the_start_has_no_delimiter_line)
{
    std::string long_lines;
    // Fills the look-ahead with whole lines of 15 bytes, so whatever is put after them lies past
    // it.
    while (long_lines.size() < fortune_look_ahead_size)
        long_lines += "a line of text\n";
    struct Case {
        std::string input;
        FortuneReading reading;
        Entries entries;
        const char* what;
    };
    // The reading is checked in every row. Empty entries on the two long rows mean that they
    // aren't compared; only for the empty input do they mean that none may come. In the last row
    // the text is cut to the look-ahead's size less 3, and "\n%\n" fills it to the last byte, so
    // the delimiter line is the last thing the reader can decide by.
    const Case cases[] = {
        {"one quote\nanother|quote\nthird", fortune_reading_lines, {"one quote\n", "another|quote\n", "third"},
         "no delimiter line"},
        {"one\n\n  \ntwo\n", fortune_reading_lines, {"one\n", "\n", "  \n", "two\n"}, "blank lines among them"},
        {"one\n%\ntwo\nthree\n", fortune_reading_fortune, {"one\n", "two\nthree\n"}, "a delimiter line"},
        {"one\ntwo\n% \t\r\nthree\n", fortune_reading_fortune, {"one\ntwo\n", "three\n"}, "a delimiter with blanks"},
        {"one\ntwo\n%", fortune_reading_fortune, {"one\ntwo\n"}, "a delimiter at the very end"},
        {"only one line\n\n\n", fortune_reading_fortune, {"only one line\n\n\n"}, "one line with text"},
        {"one\n%x\n100%\n", fortune_reading_lines, {"one\n", "%x\n", "100%\n"}, "the delimiter among more"},
        {"", fortune_reading_fortune, {}, "nothing"},
        {long_lines + "%\nlast\n", fortune_reading_lines, {}, "a delimiter line only past the look-ahead"},
        {long_lines.substr(0, fortune_look_ahead_size - 3) + "\n%\n" + long_lines, fortune_reading_fortune, {},
         "a delimiter line that ends the look-ahead"},
    };
    for (const Case& c : cases) {
        Read read = read_all(c.input, '%', fortune_reading_found);
        EXPECT_EQ(read.reading, c.reading) << c.what;
        EXPECT_TRUE(read.reading_found) << c.what;
        if (!c.entries.empty() || c.input.empty()) {
            EXPECT_EQ(read.entries, c.entries) << c.what;
        }
    }
    Read past = read_all(long_lines + "%\nlast\n", '%', fortune_reading_found);
    // One entry for each line of 15 bytes, and two more: the delimiter line, which is now text,
    // and "last".
    EXPECT_EQ(past.entries.size(), long_lines.size() / 15 + 2) << "the delimiter read as a line of its own";
    EXPECT_EQ(read_all("a\n#\nb\nc\n", '#', fortune_reading_found).reading, fortune_reading_fortune);
    // The delimiter asked for decides, not %: with # the % line is text like the others, so no
    // delimiter line is found.
    EXPECT_EQ(read_all("a\n%\nb\nc\n", '#', fortune_reading_found).reading, fortune_reading_lines);

    // A reading that was asked for stands even where the look-ahead would choose the other: two
    // lines of text without a delimiter stay one entry, and reading_found stays false.
    Read asked = read_all("one\ntwo\n", '%', fortune_reading_fortune);
    EXPECT_EQ(asked.entries, Entries{"one\ntwo\n"}) << "the fortune format asked for";
    EXPECT_FALSE(asked.reading_found);
    Read lines = read_all("one\n%\ntwo\n", '%', fortune_reading_lines);
    EXPECT_EQ(lines.entries, (Entries{"one\n", "%\n", "two\n"})) << "one a line asked for";
    EXPECT_EQ(lines.reading, fortune_reading_lines);
    EXPECT_FALSE(lines.reading_found);
}

// Every line end reaches the entries as LF: CR in an input with no LF at
// its start, U+2028 and U+2029 anywhere; other CRs stay for cleaning.
TEST(FortuneReader, should_end_lines_at_cr_in_old_mac_files_and_at_unicode_separators)
{
    const std::string ls = "\xE2\x80\xA8";
    const std::string ps = "\xE2\x80\xA9";
    // As long as the look-ahead and without an LF, so the LFs after it come too late to change how
    // CRs are taken.
    std::string no_lf_start(fortune_look_ahead_size, 'x');
    struct Case {
        std::string input;
        Entries entries;
        const char* what;
    };
    // In the row with no LF in the look-ahead each CR becomes a line end, also the one in "%\r\n".
    // That leaves the LF after it as an empty line, so the second entry is "\nlast". In the rows
    // with an LF near the start a CR stays in the text, and the cleaning deals with it later.
    const Case cases[] = {
        {"First saying\rsecond line\r%\rAnother\r", {"First saying\nsecond line\n", "Another\n"}, "an old Mac file"},
        {"a\r\r\nb\r\n%\r\r\nc\r", {"a\r\r\nb\r\n", "c\r"}, "CR CR LF: the CRs stay"},
        {"a\rb\n%\nc", {"a\rb\n", "c"}, "a lone CR where LFs end lines"},
        {no_lf_start + "\rnext\n%\r\nlast", {no_lf_start + "\n" + "next\n", "\n" + std::string("last")},
         "no LF in the look-ahead: every CR ends a line"},
        {"a" + ls + "b\n%" + ls + "c" + ps + "d" + ps, {"a\nb\n", "c\n\nd\n\n"}, "U+2028 one line end, U+2029 two"},
        {"\xE2\x80\xA7 \xE2\x80 \xE2 \xE2\x81\xA8", {"\xE2\x80\xA7 \xE2\x80 \xE2 \xE2\x81\xA8"}, "near misses"},
        {"a\xC2\x85" "b\n%\nc", {"a\xC2\x85" "b\n", "c"}, "NEL outside EBCDIC"},
        {"cut" + ls.substr(0, 2), {"cut" + ls.substr(0, 2)}, "a separator cut by the end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_all(c.input).entries, c.entries) << c.what;

    // The look-ahead has to count lines after CR has become LF; by the raw bytes this would be a
    // single line, and so the fortune format.
    Read found = read_all("one\rtwo\rthree\r", '%', fortune_reading_found);
    EXPECT_EQ(found.reading, fortune_reading_lines) << "the lines of an old Mac file counted";
    EXPECT_EQ(found.entries, (Entries{"one\n", "two\n", "three\n"}));

    // A separator cut by the edge of one read (128 KiB) and the next.
    const size_t edge = 128 * 1024;
    for (const std::string& separator : {ls, ps}) {
        for (size_t cut = 1; cut < separator.size(); cut++) {
            // 2 + (edge - cut - 2) = edge - cut bytes, so the first read ends with the first one
            // or two of the separator's three bytes, and the reader has to keep them until it sees
            // the rest.
            std::string filler = "f\n" + std::string(edge - cut - 2, 'f');
            std::string expected = filler + (separator == ps ? "\n\n" : "\n") + "after\n";
            EXPECT_EQ(read_all(filler + separator + "after\n").entries, Entries{expected}) << "cut after " << cut;
        }
    }
}

TEST(FortuneReader, should_end_lines_at_nel_in_an_ebcdic_input)
{
    Recoder recoder;
    ASSERT_TRUE(recode_open(&recoder, "IBM037"));
    // a NL % NL b LF c NL, in code page 037.
    const std::string ebcdic = "\x81\x15\x6C\x15\x82\x25\x83\x15";
    // Both 15 (NL) and 25 (LF) have to come out as LF. The % between two NLs is then a delimiter
    // line and ends the entry a; b and c are two lines of the next.
    Read read = read_all(ebcdic, '%', fortune_reading_fortune, &recoder);
    EXPECT_EQ(read.entries, (Entries{"a\n", "b\nc\n"}));
    recode_close(&recoder);
}

// The damage a bad unit of UTF-16 or UTF-32 does stays at one U+FFFD,
// and the probe for a NUL looks at the input's own units.
TEST(FortuneReader, should_read_on_in_step_after_a_bad_unit_of_a_wide_character_set)
{
    auto utf16le = [](const std::string& ascii) {
        std::string wide;
        for (char c : ascii)
            wide += std::string(1, c) + '\0';
        return wide;
    };
    auto utf16be = [](const std::string& ascii) {
        std::string wide;
        for (char c : ascii)
            wide += std::string(1, '\0') + c;
        return wide;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // The bad unit stands right before "second", so one U+FFFD there and whole entries after it
    // show that the reader lost no more than that unit. A step of a single byte would put all
    // later units out of line, and the delimiters wouldn't be found.
    const Entries intact = {"first\n", replacement + "second\n", "third\n", "fourth\n"};
    struct Case {
        const char* character_set;
        std::string input;
        const char* what;
    };
    const Case cases[] = {
        {"UTF-16LE", utf16le("first\n%\n") + std::string("\x00\xD8", 2) + utf16le("second\n%\nthird\n%\nfourth\n"),
         "a lone high surrogate"},
        {"UTF-16", "\xFE\xFF" + utf16be("first\n%\n") + std::string("\xDC\x00", 2) +
                       utf16be("second\n%\nthird\n%\nfourth\n"),
         "a mark and a lone low surrogate"},
        {"UTF-32LE",
         [&] {
             // The ! stands for the unit 00110000, one past the last code point U+10FFFF, written
             // low byte first as 00 00 11 00.
             std::string wide;
             for (char c : std::string("first\n%\n!second\n%\nthird\n%\nfourth\n"))
                 wide += c == '!' ? std::string("\x00\x00\x11\x00", 4) : std::string(1, c) + std::string(3, '\0');
             return wide;
         }(),
         "a unit past U+10FFFF"},
    };
    for (const Case& c : cases) {
        Recoder recoder;
        ASSERT_TRUE(recode_open(&recoder, c.character_set));
        Read read = read_all(c.input, '%', fortune_reading_fortune, &recoder);
        EXPECT_FALSE(read.binary) << c.what;
        EXPECT_EQ(read.entries, intact) << c.what;
        // invalid counts bytes, not units: one bad unit is 4 bytes in UTF-32 and 2 in UTF-16.
        EXPECT_EQ(recoder.invalid, static_cast<long>(std::string(c.character_set).find("32") != std::string::npos ? 4 : 2))
            << c.what;
        recode_close(&recoder);
    }

    Recoder recoder;
    ASSERT_TRUE(recode_open(&recoder, "UTF-16LE"));
    // Two zero bytes that are one unit are a real NUL, and make the input binary.
    EXPECT_TRUE(read_all(utf16le("a\n") + std::string(2, '\0') + utf16le("b\n"), '%', fortune_reading_fortune, &recoder)
                    .binary)
        << "a NUL unit";
    // The bytes are 61 00 00 01 and so on: the units 0061 and 0100. The two zeros side by side
    // belong to different units, so a probe that ignored where units begin would wrongly find a
    // NUL.
    EXPECT_FALSE(read_all(utf16le("a") + std::string("\x00\x01\x00", 3) + utf16le("b\n"), '%', fortune_reading_fortune,
                          &recoder)
                     .binary)
        << "two zero bytes of two units";
    recode_close(&recoder);
}

// The look-ahead and the line ends come out the same however small the
// reads the input arrives in.
TEST(FortuneReader, should_read_the_same_entries_from_reads_of_a_few_bytes)
{
    std::string lines;
    // Every third quote, from the first on, has U+2028 inside, so that small reads cut the
    // three-byte separator as well as plain line ends.
    for (int i = 0; i < 400; i++)
        lines += "quote " + std::to_string(i) + (i % 3 ? "\n" : "\xE2\x80\xA8" "said\n");
    std::string mac = lines;
    // Only the LFs turn into CRs; the U+2028s stay, so this input has both kinds of line end to
    // convert.
    for (char& c : mac) {
        if (c == '\n')
            c = '\r';
    }
    const std::string inputs[] = {lines, lines + "%\nafter\n", mac + "%\rafter\r", lines.substr(0, 5000) + "% \r\n" + lines};
    for (const std::string& input : inputs) {
        // The file read in large reads is the measure, so this test checks only that the pieces
        // agree with it; the tests above check what is right.
        Read whole = read_all(input, '%', fortune_reading_found);
        // Reads of one byte cut every sequence at each place, such as CR LF or a separator; reads
        // of 7 put the cuts at changing places.
        for (size_t piece : {1, 7}) {
            Read pieces = read_in_pieces(input, piece, fortune_reading_found);
            EXPECT_EQ(pieces.reading, whole.reading) << piece;
            EXPECT_EQ(pieces.entries, whole.entries) << piece;
        }
    }
}

} // namespace
