#include "import/fortune.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Bytes asked of the input at a time.
constexpr size_t read_size = 128 * 1024;

enum LineState {
    line_start,
    in_text,
    in_comment,
    after_delimiter,   // the line so far is the delimiter, then maybe CRs
};

// Adds more of the input to the block, keeping what is not yet taken.
// False when the input has nothing more (its end, or a read error).
bool read_more(FortuneReader* reader)
{
    if (reader->ended)
        return false;
    if (reader->at > 0) {
        reader->block.erase(0, reader->at);
        reader->at = 0;
    }
    std::string& block = reader->block;
    for (;;) {
        size_t old = block.size();
        char* target;
        if (reader->recoder != nullptr) {
            reader->read_buffer.resize(read_size);
            target = &reader->read_buffer[0];
        } else {
            block.resize(old + read_size);
            target = &block[old];
        }
        ssize_t got = read(reader->fd, target, read_size);
        if (got < 0 && errno == EINTR) {
            block.resize(old);
            continue;
        }
        if (got < 0) {
            reader->error = errno;
            reader->ended = true;
            block.resize(old);
            return false;
        }
        if (got == 0)
            reader->ended = true;
        if (reader->recoder != nullptr)
            recode_add(reader->recoder, target, static_cast<size_t>(got), got == 0, &block);
        else
            block.resize(old + static_cast<size_t>(got));
        if (block.size() > old)
            return true;
        if (reader->ended)
            return false;
        // A read that held only the start of a character: read on.
    }
}

// Adds bytes to the entry in progress; past the cap, the entry goes on
// in pieces.
void add(FortuneReader* reader, FortuneEntry* entry, const char* bytes, size_t length)
{
    entry->raw.append(bytes, length);
    if (entry->raw.size() > fortune_entry_cap)
        reader->oversized = true;
}

// The entry in progress has ended. Returns whether there is something to
// give: an entry with bytes, or the end of one past the cap.
bool end_entry(FortuneReader* reader, FortuneEntry* entry)
{
    entry->oversized = reader->oversized;
    entry->last_piece = reader->oversized;
    reader->oversized = false;
    return entry->oversized || !entry->raw.empty();
}

} // namespace

void fortune_start(FortuneReader* reader, int fd, char delimiter, bool one_per_line, Recoder* recoder)
{
    reader->fd = fd;
    reader->delimiter = delimiter;
    reader->one_per_line = one_per_line;
    reader->recoder = recoder;
    reader->block.clear();
    reader->at = 0;
    reader->ended = false;
    reader->error = 0;
    reader->state = line_start;
    reader->delimiter_crs = 0;
    reader->oversized = false;
    if (recoder != nullptr)
        recode_start(recoder);
}

bool fortune_looks_binary(FortuneReader* reader)
{
    while (reader->block.size() - reader->at < fortune_binary_probe && read_more(reader)) {
    }
    size_t probed = reader->block.size() - reader->at;
    if (probed > fortune_binary_probe)
        probed = fortune_binary_probe;
    return std::memchr(reader->block.data() + reader->at, '\0', probed) != nullptr;
}

FortuneStep fortune_next(FortuneReader* reader, FortuneEntry* entry)
{
    entry->raw.clear();
    entry->oversized = false;
    entry->last_piece = false;
    for (;;) {
        if (reader->at == reader->block.size() && !read_more(reader)) {
            if (reader->error != 0)
                return fortune_failed;
            // The input ends the entry in progress, as a delimiter would.
            reader->state = line_start;
            return end_entry(reader, entry) ? fortune_entry : fortune_end;
        }
        const char* p = reader->block.data() + reader->at;
        size_t left = reader->block.size() - reader->at;
        switch (reader->state) {
        case line_start:
            if (!reader->one_per_line && p[0] == reader->delimiter) {
                reader->state = after_delimiter;
                reader->delimiter_crs = 0;
                reader->at++;
            } else {
                reader->state = in_text;
            }
            break;
        case in_text: {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', left));
            size_t taken = lf ? static_cast<size_t>(lf - p) + 1 : left;
            reader->at += taken;
            add(reader, entry, p, taken);
            if (lf != nullptr) {
                reader->state = line_start;
                if (reader->one_per_line && end_entry(reader, entry))
                    return fortune_entry;
            }
            if (reader->oversized) {
                entry->oversized = true;
                return fortune_entry;
            }
            break;
        }
        case in_comment: {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', left));
            reader->at += lf ? static_cast<size_t>(lf - p) + 1 : left;
            if (lf != nullptr)
                reader->state = line_start;
            break;
        }
        case after_delimiter:
            if (p[0] == '\n') {
                reader->at++;
                reader->state = line_start;
                if (end_entry(reader, entry))
                    return fortune_entry;
            } else if (p[0] == '\r') {
                reader->delimiter_crs++;
                reader->at++;
            } else if (p[0] == reader->delimiter && reader->delimiter_crs == 0) {
                reader->state = in_comment;
                reader->at++;
            } else {
                // Only the line's first character: the line is text.
                reader->state = in_text;
                add(reader, entry, &reader->delimiter, 1);
                std::string crs(static_cast<size_t>(reader->delimiter_crs), '\r');
                add(reader, entry, crs.data(), crs.size());
            }
            break;
        }
    }
}
