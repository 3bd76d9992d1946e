#include "viewer/entry.h"

#include <cmath>
#include <cstring>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

int scaled_draw(RandomGenerator* generator)
{
    return random_next(generator) * 32767 / 32768;
}

// Where the entry holding offset starts.
int64_t entry_start(BinaryFile* file, int64_t offset)
{
    int64_t pos = offset;
    // Where a one-byte read finds no byte the step goes back two. From
    // the end the file is known to have on, no position holds a byte, so
    // the steps over them all are taken at once, to the first position
    // below that end that two-byte steps reach; a file that shrank by
    // gigabytes costs no more than one that did not.
    while (pos > 0 && binary_file_byte_at(file, pos) < 0) {
        if (pos >= file->end_seen)
            pos -= 2 * ((pos - file->end_seen) / 2 + 1);
        else
            pos -= 2;
    }
    if (pos <= 0)
        return 0;
    int64_t lf = binary_file_find_last(file, '\n', 1, pos);
    return lf < 0 ? 0 : lf + 1;
}

// Seeds the generator with the low 16 bits of the 32-bit product of the
// two clock readings.
void seed_from_clock(RandomGenerator* generator, int hundredths, int64_t seconds)
{
    uint32_t product = static_cast<uint32_t>(seconds) * static_cast<uint32_t>(hundredths);
    random_seed(generator, static_cast<uint16_t>(product & 0xFFFF));
}

} // namespace

int64_t entry_offset_for_clock(int hundredths, int64_t seconds, int64_t length)
{
    RandomGenerator generator;
    seed_from_clock(&generator, hundredths, seconds);
    return next_entry_offset(&generator, length);
}

int64_t next_entry_offset(RandomGenerator* generator, int64_t length)
{
    int r1 = scaled_draw(generator);
    int r2 = scaled_draw(generator);
    double angle = static_cast<double>(length) * (static_cast<double>(r1) * r2);
    double s = std::sin(angle);
    if (s < 0)
        s += 1;
    double offset = static_cast<double>(length) * s;
    if (!(offset > 0))
        return 0;
    if (offset >= static_cast<double>(length))
        return length;
    return static_cast<int64_t>(offset);
}

int64_t random_entry_offset(int64_t length, RandomGenerator* generator)
{
    int hundredths = clock_hundredths();
    int64_t seconds = clock_seconds();
    seed_from_clock(generator, hundredths, seconds);
    return next_entry_offset(generator, length);
}

bool entry_has_text(const char* entry)
{
    for (const char* p = entry; *p != '\0'; p++) {
        if (*p != ' ' && *p != '|' && *p != '\r' && *p != '\n' && *p != ascii_ctrl_z)
            return true;
    }
    return false;
}

int64_t read_line_at(BinaryFile* file, int64_t start, char* entry)
{
    entry[0] = '\0';
    int count = binary_file_read_line(file, start, reinterpret_cast<unsigned char*>(entry), entry_buffer_size);
    return start + count;
}

int64_t entry_start_at(BinaryFile* file, int64_t offset)
{
    return offset > 0 ? entry_start(file, offset) : 0;
}

int64_t read_entry_at(BinaryFile* file, int64_t offset, char* entry)
{
    return read_line_at(file, entry_start_at(file, offset), entry);
}

bool read_next_entry_with_text(BinaryFile* file, int64_t offset, char* entry, int64_t* end)
{
    int64_t first = entry_start_at(file, offset);
    return read_entry_with_text_after(file, first, binary_file_find_first(file, '\n', first), entry, end);
}

bool read_entry_with_text_after(BinaryFile* file, int64_t first, int64_t first_lf, char* entry, int64_t* end)
{
    int64_t lf = first_lf;
    bool wrapped = false;
    for (;;) {
        int64_t start = lf < 0 ? file->length : lf + 1;
        if (start >= file->length) {
            // No line starts after the last LF: on from the start.
            if (wrapped)
                return false;
            wrapped = true;
            start = 0;
        }
        if (wrapped && start >= first)
            return false;
        *end = read_line_at(file, start, entry);
        if (entry_has_text(entry))
            return true;
        lf = binary_file_find_first(file, '\n', start);
    }
}

bool entry_cut_before_lf(BinaryFile* file, int64_t end, const char* entry)
{
    size_t length = strnlen(entry, entry_buffer_size);
    return length == entry_buffer_size - 1 && entry[length - 1] == '\r' && binary_file_byte_at(file, end) == '\n';
}
