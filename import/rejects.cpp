#include "import/rejects.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes of the old rejects read back at a time in a rewrite.
constexpr size_t rewrite_block = 64 * 1024;

// Bytes a rewrite writes for one byte it reads, at most: a LF becomes
// LF, the delimiter and LF.
constexpr size_t rewrite_growth = 3;

bool read_fully(int fd, char* bytes, size_t length, off_t at)
{
    while (length > 0) {
        ssize_t got = pread(fd, bytes, length, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        bytes += got;
        length -= static_cast<size_t>(got);
        at += got;
    }
    return true;
}

bool write_fully(int fd, const char* bytes, size_t length, off_t at)
{
    while (length > 0) {
        ssize_t done = pwrite(fd, bytes, length, at);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += done;
        length -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

// Writes bytes with each | as a line break: a line read one entry a
// line, laid out as lines of the fortune format.
void write_bars_as_lines(OutputFile* rejects, const char* bytes, size_t length)
{
    while (length > 0) {
        const void* bar = std::memchr(bytes, '|', length);
        size_t plain = bar ? static_cast<size_t>(static_cast<const char*>(bar) - bytes) : length;
        output_write(rejects, bytes, plain);
        if (bar == nullptr)
            return;
        output_write(rejects, "\n", 1);
        bytes += plain + 1;
        length -= plain + 1;
    }
}

// At the start of a reject: the form the rejects take from it on.
void settle_form(ImportRun* run, bool one_a_line)
{
    if (run->rejects_form == rejects_undecided) {
        // Rejects written in place can never be laid out again: there
        // one entry a line is kept for a run that reads nothing else.
        bool can_rewrite = run->rejects.kind == output_replaced;
        run->rejects_form = one_a_line && (can_rewrite || run->every_input_one_a_line) ? rejects_one_a_line
                                                                                       : rejects_fortune;
        return;
    }
    if (run->rejects_form != rejects_one_a_line || one_a_line)
        return;
    TextWriter* writer = &run->rejects.writer;
    text_writer_flush(writer);
    import_check_written(run, &run->rejects);
    if (!rejects_rewrite_as_fortune(writer->fd, run->arguments.delimiter)) {
        writer->failed = true;
        writer->error = errno;
        import_check_written(run, &run->rejects);
    }
    run->rejects_form = rejects_fortune;
}

} // namespace

void import_write_reject(ImportRun* run, const std::string& raw, bool ends)
{
    if (!run->rejects_open)
        return;
    bool one_a_line = run->reader.reading == fortune_reading_lines;
    if (!run->reject_started) {
        settle_form(run, one_a_line);
        run->reject_started = true;
    }
    OutputFile* rejects = &run->rejects;
    if (run->rejects_form == rejects_fortune && one_a_line)
        write_bars_as_lines(rejects, raw.data(), raw.size());
    else
        output_write(rejects, raw.data(), raw.size());
    if (!raw.empty())
        run->last_reject_byte = raw.back();
    if (ends) {
        if (run->last_reject_byte != '\n' && run->last_reject_byte != '\0')
            output_write(rejects, "\n", 1);
        if (run->rejects_form == rejects_fortune) {
            char delimiter_line[2] = {run->arguments.delimiter, '\n'};
            output_write(rejects, delimiter_line, 2);
        }
        run->last_reject_byte = '\0';
        run->reject_started = false;
    }
    import_check_written(run, &run->rejects);
}

bool rejects_rewrite_as_fortune(int fd, char delimiter)
{
    off_t length = lseek(fd, 0, SEEK_END);
    if (length < 0)
        return false;
    // Every byte moves on by two for each line before it, so the file is
    // rewritten from its end back: each block is read before anything is
    // written over it.
    std::vector<char> block(rewrite_block);
    off_t lines = 0;
    for (off_t at = 0; at < length;) {
        size_t take = static_cast<size_t>(length - at) < rewrite_block ? static_cast<size_t>(length - at) : rewrite_block;
        if (!read_fully(fd, block.data(), take, at))
            return false;
        for (size_t i = 0; i < take; i++)
            lines += block[i] == '\n';
        at += static_cast<off_t>(take);
    }
    off_t new_length = length + 2 * lines;
    std::vector<char> out(rewrite_block * rewrite_growth);
    off_t source_end = length;
    off_t target_end = new_length;
    while (source_end > 0) {
        size_t take = static_cast<size_t>(source_end) < rewrite_block ? static_cast<size_t>(source_end) : rewrite_block;
        off_t source_start = source_end - static_cast<off_t>(take);
        if (!read_fully(fd, block.data(), take, source_start))
            return false;
        size_t o = out.size();
        for (size_t i = take; i-- > 0;) {
            char c = block[i];
            if (c == '\n') {
                out[--o] = '\n';
                out[--o] = delimiter;
                out[--o] = '\n';
            } else {
                out[--o] = c == '|' ? '\n' : c;
            }
        }
        size_t made = out.size() - o;
        target_end -= static_cast<off_t>(made);
        if (!write_fully(fd, out.data() + o, made, target_end))
            return false;
        source_end = source_start;
    }
    return lseek(fd, new_length, SEEK_SET) == new_length;
}
