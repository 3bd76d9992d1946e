// Text-mode files over arbitrary bytes and arbitrary call sequences.
// Reading: the lines, peeks and skips, with seeks back among them, give
// the text with its CRs dropped and nothing from the first Ctrl-Z on,
// each piece where the position says it is. Writing: the file holds
// exactly what was written, each LF of plain text as CR LF.
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "platform/text_file.h"
#include "support/text_model.h"

namespace {

// Both files are created once and reused by every input, so each run has to replace what an
// earlier one left in them.
MemoryFile data_file;
MemoryFile out_file;
TextReader reader;
TextWriter writer;
char line[70000];

// Reads at explicit offsets, so the descriptor's own position plays no part. A read error ends the
// loop like the end of the file does, and the caller's comparison then sees a short result.
std::string file_bytes(int fd)
{
    std::string bytes;
    char block[65536];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(fd, block, sizeof block, at)) > 0) {
        bytes.append(block, static_cast<size_t>(n));
        at += n;
    }
    return bytes;
}

// Keeps two measures in step: positions count stored bytes, consumed counts characters of the
// text. With "a\r\nb" stored, position 3 goes with consumed 2, since the CR is not text.
void read_calls(FuzzInput* in, const std::string& stored)
{
    size_t data_end = text_mode_data(stored).size();
    const std::string text = text_mode_text(stored);

    FUZZ_CHECK(text_reader_open(&reader, data_file.path) == text_open_ok);
    // Where a position leads, as text: the text before it, CRs dropped.
    auto consumed_at = [&](int64_t position) { return without_crs(stored.substr(0, static_cast<size_t>(position))).size(); };
    size_t consumed = 0;
    // A mark that was never set leads back to the start of the file.
    int64_t marks[4] = {0, 0, 0, 0};
    for (int call = 0; call < 64 && in->size > 0; call++) {
        int64_t position = text_reader_position(&reader);
        FUZZ_CHECK(position >= 0 && static_cast<size_t>(position) <= data_end);
        FUZZ_CHECK(consumed_at(position) == consumed);
        unsigned op = take_byte(in);
        switch (op % 5) {
        case 0:
        case 1: {
            // At least 2, room for one character and the NUL; at most 2 + 65535 = 65537, which
            // fits in line.
            int size = 2 + static_cast<int>(take_u16(in) % (sizeof line - 2));
            if (op & 0x80)
                size = 2 + static_cast<int>(op >> 3) % 8;   // short reads now and then
            // Filled with a byte other than NUL, so that the terminator found below must come from
            // this call and not from an earlier one.
            std::memset(line, 0x55, static_cast<size_t>(size));
            int count = text_reader_read_line(&reader, line, size);
            FUZZ_CHECK(count >= 0 && count <= size - 1);
            FUZZ_CHECK(line[count] == '\0');
            FUZZ_CHECK(text.compare(consumed, static_cast<size_t>(count), line, static_cast<size_t>(count)) == 0);
            consumed += static_cast<size_t>(count);
            // A line may stop for three reasons only: the buffer is full, an LF was read, or the
            // text is at its end.
            bool ends_right = count == size - 1 || (count > 0 && line[count - 1] == '\n') || consumed == text.size();
            FUZZ_CHECK(ends_right);
            FUZZ_CHECK(count > 0 || consumed == text.size());
            break;
        }
        case 2:
        case 3: {
            const unsigned char* bytes = nullptr;
            bool checked = op % 5 == 2;
            int available = checked ? text_reader_peek(&reader, &bytes) : text_reader_peek_unchecked(&reader, &bytes);
            int64_t at = text_reader_position(&reader);
            // Bounded by the stored size and not by data_end, because an unchecked peek may show
            // the Ctrl-Z and bytes after it.
            FUZZ_CHECK(available >= 0 && static_cast<size_t>(at) + static_cast<size_t>(available) <= stored.size());
            FUZZ_CHECK(available == 0 || std::memcmp(bytes, stored.data() + at, static_cast<size_t>(available)) == 0);
            int clear = available;
            const void* ctrl_z = available == 0 ? nullptr : std::memchr(bytes, 0x1A, static_cast<size_t>(available));
            if (ctrl_z != nullptr)
                clear = static_cast<int>(static_cast<const unsigned char*>(ctrl_z) - bytes);
            FUZZ_CHECK(!checked || clear == available);
            FUZZ_CHECK(available > 0 || consumed == text.size());
            // From 0 to clear inclusive, so a skip may stop right before the Ctrl-Z but never pass
            // it: with 10 bytes available and Ctrl-Z at index 4, at most 4 are skipped.
            int skip = clear == 0 ? 0 : static_cast<int>(take_u16(in) % static_cast<unsigned>(clear + 1));
            text_reader_skip(&reader, skip);
            // Counted anew from the position, because a skip counts stored bytes: skipping "a\r"
            // moves the position by 2 and consumed by 1.
            consumed = consumed_at(at + skip);
            break;
        }
        default: {
            unsigned which = take_byte(in);
            // Bit 2 chooses between setting a mark and seeking to one, the low two bits choose
            // which: 6 sets mark 2, and 2 goes back to it.
            if (which & 4) {
                marks[which % 4] = text_reader_position(&reader);
            } else {
                int64_t target = marks[which % 4];
                FUZZ_CHECK(text_reader_seek(&reader, target));
                FUZZ_CHECK(text_reader_position(&reader) == target);
                consumed = consumed_at(target);
            }
            break;
        }
        }
        FUZZ_CHECK(!reader.failed);
    }
    // The rest in long lines gives the rest of the text.
    int count;
    // Runs even when the calls above stopped early, so every input is checked through to the end
    // of its text.
    while ((count = text_reader_read_line(&reader, line, sizeof line)) > 0) {
        FUZZ_CHECK(text.compare(consumed, static_cast<size_t>(count), line, static_cast<size_t>(count)) == 0);
        consumed += static_cast<size_t>(count);
    }
    FUZZ_CHECK(consumed == text.size());
    FUZZ_CHECK(!reader.failed);
    text_reader_close(&reader);
}

void write_calls(FuzzInput* in)
{
    // The queue keeps pointers into the input, which stays put.
    FUZZ_CHECK(text_writer_open(&writer, out_file.path) == text_open_ok);
    // Grows in call order, so queued pieces and direct writes must reach the file in the order
    // they were made.
    std::string expected;
    for (int call = 0; call < 600 && in->size > 0; call++) {
        unsigned op = take_byte(in);
        std::string bytes = op & 0x80 ? take_bytes(in, take_u16(in)) : take_string(in);
        // The take has already moved data past these bytes, so stepping back by their count finds
        // them in the input itself. The string bytes dies at the end of each round, too early for
        // a queued pointer.
        const char* where = reinterpret_cast<const char*>(in->data) - bytes.size();
        int length = static_cast<int>(bytes.size());
        switch (op % 4) {
        case 0:
            text_writer_write(&writer, bytes.data(), length);
            // Only the LF is changed, whatever stands before it: "\r\n" written as plain text is
            // expected as "\r\r\n".
            for (char c : bytes)
                expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
            break;
        case 1:
            text_writer_write_stored(&writer, bytes.data(), length);
            expected += bytes;
            break;
        case 2:
            text_writer_queue_stored(&writer, where, length);
            expected += bytes;
            break;
        default:
            text_writer_send(&writer);
            break;
        }
        FUZZ_CHECK(!writer.failed);
    }
    // The close comes before the comparison, since pieces may still be queued when the calls run
    // out.
    FUZZ_CHECK(text_writer_close(&writer));
    FUZZ_CHECK(file_bytes(out_file.fd) == expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    data_file = memory_file_create("data");
    out_file = memory_file_create("out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    unsigned shape = take_byte(&in);
    if (shape & 1) {
        write_calls(&in);
        return 0;
    }
    // A body, repeated: now and then far enough to fill more than one
    // of the reader's blocks.
    std::string body = take_bytes(&in, take_u16(&in) % 4096);
    // Bit 0 chose the side to test, so the next three bits give 1 to 8 copies: a shape of 6 gives
    // 4.
    size_t repeats = 1 + (shape >> 1) % 8;
    // The division rounds down and the 1 added takes the total past a block; an empty body would
    // divide by zero.
    if (shape >= 0xF0 && !body.empty())
        repeats = text_read_block_size / body.size() + 1 + (shape & 0x0E);
    std::string stored;
    for (size_t i = 0; i < repeats; i++)
        stored += body;
    memory_file_put(data_file, stored);
    read_calls(&in, stored);
    return 0;
}
