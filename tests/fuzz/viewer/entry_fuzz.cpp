// The viewer's entry reader over arbitrary file contents and offsets:
// the entry it fills is the line a plain walk over the bytes finds, and
// the position it returns lies within the file, just after that line.
// The search for the next entry with text finds the line a plain search
// round the file does.
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_input.h"
#include "viewer/entry.h"

namespace {

MemoryFile memory;
BinaryFile file;

// The line that starts at start: at most entry_buffer_size - 1 bytes, up
// to and including the first LF.
std::string line_from(const std::string& bytes, size_t start)
{
    size_t end = start;
    while (end < bytes.size() && end - start < entry_buffer_size - 1) {
        end++;
        if (bytes[end - 1] == '\n')
            break;
    }
    return bytes.substr(start, end - start);
}

// Where the entry that holds offset starts: the step back from offset,
// two bytes at a time while it stands past the end, then the byte after
// the last LF at or before it, never looking at byte 0.
size_t entry_start(const std::string& bytes, int64_t offset)
{
    int64_t length = static_cast<int64_t>(bytes.size());
    int64_t pos = offset;
    while (pos > 0 && pos >= length)
        pos -= 2;
    if (pos <= 0)
        return 0;
    for (int64_t i = pos; i >= 1; i--) {
        if (bytes[static_cast<size_t>(i)] == '\n')
            return static_cast<size_t>(i + 1);
    }
    return 0;
}

void check_entry(const std::string& bytes, size_t start, int64_t returned, const char* entry)
{
    std::string expected = line_from(bytes, start);
    FUZZ_CHECK(returned >= 0 && returned <= static_cast<int64_t>(bytes.size()));
    FUZZ_CHECK(returned == static_cast<int64_t>(start + expected.size()));
    FUZZ_CHECK(std::memchr(entry, '\0', entry_buffer_size) != nullptr);
    FUZZ_CHECK(std::memcmp(entry, expected.data(), expected.size()) == 0);
    FUZZ_CHECK(entry[expected.size()] == '\0');
}

// Whether a line as the entry buffer holds it shows anything: a byte
// other than blank, bar, CR, LF and Ctrl-Z in front of the first NUL.
bool shows_text(const std::string& line)
{
    for (char c : line) {
        if (c == '\0')
            return false;
        if (c != ' ' && c != '|' && c != '\r' && c != '\n' && c != '\x1a')
            return true;
    }
    return false;
}

// The line that the search for text after offset finds: of the lines
// that start after the one holding offset, then of those from the start
// of the file up to it, the first that shows text; -1 when none does.
int64_t next_with_text(const std::string& bytes, int64_t offset)
{
    size_t first = entry_start(bytes, offset);
    std::vector<size_t> starts = {0};
    for (size_t i = 0; i + 1 < bytes.size(); i++) {
        if (bytes[i] == '\n')
            starts.push_back(i + 1);
    }
    std::vector<size_t> order;
    for (size_t start : starts) {
        if (start > first)
            order.push_back(start);
    }
    for (size_t start : starts) {
        if (start < first)
            order.push_back(start);
    }
    for (size_t start : order) {
        if (shows_text(line_from(bytes, start)))
            return static_cast<int64_t>(start);
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    memory = memory_file_create("entries");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    // The body is repeated so that a short input still makes a file
    // longer than the reader's window.
    unsigned repeats = 1 + take_byte(&in) % 48;
    unsigned offset_count = take_byte(&in) % 8;
    unsigned offset_seeds[8];
    for (unsigned i = 0; i < offset_count; i++)
        offset_seeds[i] = take_u16(&in) | (take_u16(&in) << 16);
    std::string body = take_rest(&in);
    std::string bytes;
    for (unsigned i = 0; i < repeats; i++)
        bytes += body;

    memory_file_put(memory, bytes);
    FUZZ_CHECK(binary_file_open(&file, memory.path));
    FUZZ_CHECK(file.length == static_cast<int64_t>(bytes.size()));

    char entry[entry_buffer_size + 16];
    for (unsigned i = 0; i < offset_count; i++) {
        // Offsets from 0 to the length, as a draw gives them.
        int64_t offset = static_cast<int64_t>(offset_seeds[i] % (bytes.size() + 1));
        std::memset(entry, 0x55, sizeof entry);
        int64_t returned = read_entry_at(&file, offset, entry);
        check_entry(bytes, entry_start(bytes, offset), returned, entry);

        // The search for the next entry with text, round the file.
        std::memset(entry, 0x55, sizeof entry);
        int64_t expected = next_with_text(bytes, offset);
        int64_t end = -1;
        FUZZ_CHECK(read_next_entry_with_text(&file, offset, entry, &end) == (expected >= 0));
        if (expected >= 0) {
            FUZZ_CHECK(entry_has_text(entry));
            size_t start = static_cast<size_t>(expected);
            FUZZ_CHECK(end == static_cast<int64_t>(start + line_from(bytes, start).size()));
            check_entry(bytes, start, end, entry);
        }
    }

    // Line after line from the start, as the walk goes: the lines
    // together are the file, byte for byte.
    int64_t start = 0;
    while (start < file.length) {
        std::memset(entry, 0x55, sizeof entry);
        int64_t next = read_line_at(&file, start, entry);
        check_entry(bytes, static_cast<size_t>(start), next, entry);
        FUZZ_CHECK(next > start);
        start = next;
    }
    binary_file_close(&file);
    return 0;
}
