#include "import/fortune.h"

#include <algorithm>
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
    after_delimiter,   // the line so far is the delimiter, then maybe blanks
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Looks at the input's first bytes, as read and before any recoding,
// for a unit that is zero.
void probe(FortuneReader* reader, const char* bytes, size_t length)
{
    size_t left = fortune_binary_probe - reader->probed;
    if (length > left)
        length = left;
    if (reader->unit == 1) {
        reader->binary = reader->binary || std::memchr(bytes, '\0', length) != nullptr;
        reader->probed += length;
        return;
    }
    for (size_t i = 0; i < length; i++) {
        reader->probe_zeros += bytes[i] == '\0';
        reader->probed++;
        if (reader->probed % reader->unit == 0) {
            reader->binary = reader->binary || reader->probe_zeros == reader->unit;
            reader->probe_zeros = 0;
        }
    }
}

// Notes whether the text just added to the block, from its byte from
// on, has an LF within the look-ahead.
void note_text(FortuneReader* reader, size_t from)
{
    size_t added = reader->block.size() - from;
    if (!reader->lf_seen && reader->text_seen < fortune_look_ahead_size) {
        size_t looked = std::min(added, fortune_look_ahead_size - reader->text_seen);
        reader->lf_seen = std::memchr(reader->block.data() + from, '\n', looked) != nullptr;
    }
    reader->text_seen += added;
}

// The first byte from p on, up to end, that may begin a line end other
// than LF: the lead byte of U+2028 and U+2029, and CR or NEL's lead
// byte where they end lines.
const char* next_line_end(const FortuneReader* reader, const char* p, const char* end)
{
    if (!reader->cr_ends_lines && !reader->nel_ends_lines) {
        const void* found = std::memchr(p, 0xE2, static_cast<size_t>(end - p));
        return found != nullptr ? static_cast<const char*>(found) : end;
    }
    for (; p < end; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0xE2 || (c == '\r' && reader->cr_ends_lines) || (c == 0xC2 && reader->nel_ends_lines))
            return p;
    }
    return end;
}

// Makes every line end in the block from reader->translated on an LF:
// U+2028 one, U+2029 two (a blank line, so that it ends a paragraph
// too), and CR or NEL one where they end lines. Each is as long as its
// LFs or longer, so the block is rewritten over itself. A sequence that
// the block's end may have cut waits there for the next read, unless
// the input has ended.
void translate_line_ends(FortuneReader* reader)
{
    std::string& block = reader->block;
    char* b = &block[0];
    const size_t end = block.size();
    size_t r = reader->translated;
    size_t w = r;
    while (r < end) {
        size_t found = static_cast<size_t>(next_line_end(reader, b + r, b + end) - b);
        if (w != r)
            std::memmove(b + w, b + r, found - r);
        w += found - r;
        r = found;
        if (r == end)
            break;
        unsigned char c = static_cast<unsigned char>(b[r]);
        size_t left = end - r;
        if (c == '\r') {
            b[w++] = '\n';
            r++;
            continue;
        }
        // E2 80 A8 or A9; C2 85.
        size_t length = c == 0xE2 ? 3 : 2;
        const unsigned char second = c == 0xE2 ? 0x80 : 0x85;
        bool cut = left < length && (left == 1 || static_cast<unsigned char>(b[r + 1]) == second);
        if (cut && !reader->ended)
            break;
        bool line_end = !cut && static_cast<unsigned char>(b[r + 1]) == second &&
                        (c == 0xC2 || static_cast<unsigned char>(b[r + 2]) == 0xA8 ||
                         static_cast<unsigned char>(b[r + 2]) == 0xA9);
        if (!line_end) {
            b[w++] = b[r++];
            continue;
        }
        b[w++] = '\n';
        if (c == 0xE2 && static_cast<unsigned char>(b[r + 2]) == 0xA9)
            b[w++] = '\n';
        r += length;
    }
    if (r < end)
        std::memmove(b + w, b + r, end - r);
    block.resize(w + (end - r));
    reader->translated = w;
}

// Adds more of the input to the block, keeping what is not yet taken.
// False when the input has nothing more (its end, or a read error).
bool read_more(FortuneReader* reader)
{
    if (reader->ended)
        return false;
    std::string& block = reader->block;
    if (reader->at > 0) {
        block.erase(0, reader->at);
        reader->translated -= reader->at;
        reader->at = 0;
    }
    const size_t before = reader->translated;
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
        probe(reader, target, static_cast<size_t>(got));
        if (reader->recoder != nullptr)
            recode_add(reader->recoder, target, static_cast<size_t>(got), got == 0, &block);
        else
            block.resize(old + static_cast<size_t>(got));
        note_text(reader, old);
        translate_line_ends(reader);
        if (reader->translated > before)
            return true;
        if (reader->ended)
            return false;
        // A read that held only the start of a character: read on.
    }
}

// Looks at the lines of the look-ahead from the first not yet looked
// at up to the block's byte limit, for a delimiter line and lines with
// text; a last line without its LF only when whole says the input ends
// there. Taken a piece at a time as the input comes, each line once.
void look_at_lines(FortuneReader* reader, size_t limit, bool whole)
{
    const char* b = reader->block.data();
    size_t start = reader->lines_looked_at;
    while (start < limit && !reader->delimiter_line_seen) {
        const char* lf = static_cast<const char*>(std::memchr(b + start, '\n', limit - start));
        if (lf == nullptr && !whole)
            break;
        size_t end = lf != nullptr ? static_cast<size_t>(lf - b) : limit;
        const char* first = std::find_if_not(b + start, b + end, is_blank);
        if (first != b + end) {
            reader->lines_with_text++;
            reader->delimiter_line_seen = first == b + start && *first == reader->delimiter &&
                                          std::find_if_not(first + 1, b + end, is_blank) == b + end;
        }
        start = end + 1;
    }
    reader->lines_looked_at = std::min(start, limit);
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

void fortune_start(FortuneReader* reader, int fd, char delimiter, FortuneReading reading, Recoder* recoder)
{
    reader->fd = fd;
    reader->delimiter = delimiter;
    reader->reading = reading;
    reader->reading_found = false;
    reader->looked_ahead = false;
    reader->binary = false;
    reader->cr_ends_lines = false;
    reader->nel_ends_lines = recoder != nullptr && recoder->ebcdic;
    reader->recoder = recoder;
    reader->block.clear();
    reader->at = 0;
    reader->translated = 0;
    reader->text_seen = 0;
    reader->lf_seen = false;
    reader->lines_looked_at = 0;
    reader->delimiter_line_seen = false;
    reader->lines_with_text = 0;
    reader->unit = recoder != nullptr ? static_cast<size_t>(recoder->unit) : 1;
    reader->probed = 0;
    reader->probe_zeros = 0;
    reader->ended = false;
    reader->error = 0;
    reader->state = line_start;
    reader->delimiter_blanks.clear();
    reader->oversized = false;
    if (recoder != nullptr)
        recode_start(recoder);
}

bool fortune_look_ahead(FortuneReader* reader)
{
    if (reader->looked_ahead)
        return reader->binary;
    reader->looked_ahead = true;
    // Read until the look-ahead is full, or until what it would show is
    // known already: the probe done, an LF seen and a delimiter line,
    // when the reading is to be found.
    while (!reader->binary && !reader->ended) {
        if (reader->probed >= fortune_binary_probe) {
            size_t seen = std::min(reader->translated, fortune_look_ahead_size);
            if (seen == fortune_look_ahead_size)
                break;
            if (reader->lf_seen && reader->reading != fortune_reading_found)
                break;
            if (reader->lf_seen) {
                look_at_lines(reader, seen, false);
                if (reader->delimiter_line_seen)
                    break;
            }
        }
        if (!read_more(reader))
            break;
    }
    if (reader->binary)
        return true;
    if (!reader->lf_seen) {
        reader->cr_ends_lines = true;
        std::replace(reader->block.begin(), reader->block.begin() + static_cast<long>(reader->translated), '\r', '\n');
    }
    reader->reading_found = reader->reading == fortune_reading_found;
    if (reader->reading_found) {
        size_t limit = std::min(reader->translated, fortune_look_ahead_size);
        look_at_lines(reader, limit, reader->ended && limit == reader->translated);
        reader->reading = !reader->delimiter_line_seen && reader->lines_with_text > 1 ? fortune_reading_lines
                                                                                       : fortune_reading_fortune;
    }
    return false;
}

FortuneStep fortune_next(FortuneReader* reader, FortuneEntry* entry)
{
    fortune_look_ahead(reader);
    const bool one_per_line = reader->reading == fortune_reading_lines;
    entry->raw.clear();
    entry->oversized = false;
    entry->last_piece = false;
    for (;;) {
        if (reader->at == reader->translated && !read_more(reader)) {
            if (reader->error != 0)
                return fortune_failed;
            // The input ends the entry in progress, as a delimiter would.
            reader->state = line_start;
            reader->delimiter_blanks.clear();
            return end_entry(reader, entry) ? fortune_entry : fortune_end;
        }
        const char* p = reader->block.data() + reader->at;
        size_t left = reader->translated - reader->at;
        switch (reader->state) {
        case line_start:
            if (!one_per_line && p[0] == reader->delimiter) {
                reader->state = after_delimiter;
                reader->delimiter_blanks.clear();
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
                if (one_per_line && end_entry(reader, entry))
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
        case after_delimiter: {
            std::string& blanks = reader->delimiter_blanks;
            if (p[0] == '\n') {
                reader->at++;
                reader->state = line_start;
                if (end_entry(reader, entry))
                    return fortune_entry;
            } else if (is_blank(p[0]) && blanks.size() < fortune_entry_cap) {
                blanks += p[0];
                reader->at++;
            } else if (p[0] == reader->delimiter && blanks.empty()) {
                reader->state = in_comment;
                reader->at++;
            } else {
                // Something more than blanks (or blanks past the cap,
                // which no delimiter line has): the line is text.
                reader->state = in_text;
                add(reader, entry, &reader->delimiter, 1);
                add(reader, entry, blanks.data(), blanks.size());
                blanks.clear();
            }
            break;
        }
        }
    }
}
