#include "platform/text_file.h"

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Reads the next block into the buffer. Returns false at the end of the
// data (the file's end, a Ctrl-Z met before) or on a read error. The
// block is looked at for a Ctrl-Z only when its bytes are asked for
// (see cut_at_ctrl_z).
bool fill(TextReader* reader)
{
    if (reader->ended || reader->failed)
        return false;
    reader->buffer_position += reader->end;
    reader->start = 0;
    reader->end = 0;
    reader->clear_to = 0;
    size_t block_size = text_read_block_size;
    if (reader->behind != nullptr) {
        block_size = text_read_behind_block_size;
        reader->buffer = reader->buffer == reader->blocks[0] ? reader->blocks[1] : reader->blocks[0];
        write_behind_release(reader->behind, reader->buffer, block_size);
    }
    ssize_t got;
    do
        got = read(reader->fd, reader->buffer, block_size);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        reader->failed = true;
        return false;
    }
    if (got == 0) {
        reader->ended = true;
        return false;
    }
    reader->end = static_cast<int>(got);
    return true;
}

// Makes sure the block's bytes before limit hold no Ctrl-Z, looking
// only at those not yet known to hold none. At a Ctrl-Z the block, and
// the data, end.
void cut_at_ctrl_z(TextReader* reader, int limit)
{
    if (reader->clear_to < reader->start)
        reader->clear_to = reader->start;
    if (limit > reader->end)
        limit = reader->end;
    if (reader->clear_to >= limit)
        return;
    const unsigned char* from = reader->buffer + reader->clear_to;
    const void* z = std::memchr(from, ascii_ctrl_z, static_cast<size_t>(limit - reader->clear_to));
    if (z != nullptr) {
        reader->end = static_cast<int>(static_cast<const unsigned char*>(z) - reader->buffer);
        reader->ended = true;
        limit = reader->end;
    }
    reader->clear_to = limit;
}

// Adds a piece to the queue, as part of the last one when it starts
// where that one ends. The caller has made room.
void add_piece(TextWriter* writer, const void* bytes, size_t length)
{
    if (writer->piece_count > 0) {
        struct iovec* last = &writer->pieces[writer->piece_count - 1];
        if (static_cast<const unsigned char*>(last->iov_base) + last->iov_len == bytes) {
            last->iov_len += length;
            return;
        }
    }
    writer->pieces[writer->piece_count].iov_base = const_cast<void*>(bytes);
    writer->pieces[writer->piece_count].iov_len = length;
    writer->piece_count++;
}

// The buffer's bytes that follow the last piece become a piece of their
// own, so that what is queued next comes after them.
void queue_buffer_tail(TextWriter* writer)
{
    if (writer->used > writer->queued_to)
        add_piece(writer, writer->buffer + writer->queued_to, static_cast<size_t>(writer->used - writer->queued_to));
    writer->queued_to = writer->used;
}

// Writes out everything queued and buffered, in order, in one go; for a
// writer whose writes are made behind, hands it all over, to be written
// with the next job, and goes on in its other buffer.
void hand_over(TextWriter* writer)
{
    queue_buffer_tail(writer);
    if (!writer->failed && writer->piece_count > 0) {
        if (writer->behind == nullptr) {
            int error = write_all_pieces(writer->fd, writer->pieces, writer->piece_count);
            if (error != 0) {
                writer->failed = true;
                writer->error = error;
            }
        } else {
            write_behind_add(writer->behind, writer->fd, writer->pieces, writer->piece_count, &writer->failed,
                             &writer->error);
            writer->buffer = writer->buffer == writer->buffers[0] ? writer->buffers[1] : writer->buffers[0];
            write_behind_release(writer->behind, writer->buffer, text_buffer_size);
        }
    }
    writer->used = 0;
    writer->queued_to = 0;
    writer->piece_count = 0;
}

// Makes room in the buffer or the queue: what is there goes out at once
// or, behind, with a job of its own.
void flush(TextWriter* writer)
{
    hand_over(writer);
    if (writer->behind != nullptr)
        write_behind_post(writer->behind);
}

// Writes out everything, and waits for the writes made behind.
void flush_all(TextWriter* writer)
{
    hand_over(writer);
    if (writer->behind != nullptr)
        write_behind_finish(writer->behind);
}

} // namespace

TextOpenResult text_reader_open(TextReader* reader, const char* path)
{
    reader->fd = -1;
    reader->buffer_position = 0;
    reader->start = 0;
    reader->end = 0;
    reader->clear_to = 0;
    reader->ended = false;
    reader->failed = false;
    reader->behind = nullptr;
    reader->buffer = reader->blocks[0];
    int64_t length;
    return regular_file_open(path, true, &reader->fd, &length);
}

void text_reader_read_behind(TextReader* reader, WriteBehind* behind)
{
    reader->behind = behind;
}

void text_reader_close(TextReader* reader)
{
    if (reader->fd >= 0)
        close(reader->fd);
    reader->fd = -1;
}

bool text_reader_take_utf8_mark(TextReader* reader)
{
    const unsigned char* bytes = nullptr;
    int length = text_reader_peek_unchecked(reader, &bytes);
    if (length < static_cast<int>(utf8_mark_length) ||
        !utf8_has_mark(reinterpret_cast<const char*>(bytes), utf8_mark_length))
        return false;
    text_reader_skip(reader, static_cast<int>(utf8_mark_length));
    return true;
}

int text_reader_read_line(TextReader* reader, char* out, int size)
{
    if (size < 1)
        return 0;
    int used = 0;
    int room = size - 1;
    bool line_ended = false;
    while (used < room && !line_ended) {
        if (reader->start == reader->end && !fill(reader))
            break;
        // No more bytes are looked at than the read can still take (a CR
        // only ever takes fewer), so a line longer than the room costs
        // its own bytes and never a look at the rest of the block.
        int window = reader->end - reader->start;
        if (window > room - used)
            window = room - used;
        cut_at_ctrl_z(reader, reader->start + window);
        if (window > reader->end - reader->start)
            window = reader->end - reader->start;
        if (window == 0)
            break;
        const unsigned char* p = reader->buffer + reader->start;
        const void* lf = std::memchr(p, '\n', static_cast<size_t>(window));
        int segment = lf ? static_cast<int>(static_cast<const unsigned char*>(lf) - p) + 1 : window;
        // Every byte of the segment fits in the room, so all of it is
        // taken.
        used += text_copy_dropping_crs(p, segment, out + used);
        reader->start += segment;
        line_ended = lf != nullptr;
    }
    out[used] = '\0';
    return used;
}

int text_copy_dropping_crs(const unsigned char* bytes, int length, char* out)
{
    int used = 0;
    int i = 0;
    while (i < length) {
        const void* cr = std::memchr(bytes + i, '\r', static_cast<size_t>(length - i));
        int stop = cr ? static_cast<int>(static_cast<const unsigned char*>(cr) - bytes) : length;
        std::memcpy(out + used, bytes + i, static_cast<size_t>(stop - i));
        used += stop - i;
        i = cr ? stop + 1 : stop;
    }
    return used;
}

int text_reader_peek(TextReader* reader, const unsigned char** bytes)
{
    if (reader->start == reader->end && !fill(reader))
        return 0;
    cut_at_ctrl_z(reader, reader->end);
    if (reader->start == reader->end)
        return 0;
    *bytes = reader->buffer + reader->start;
    return reader->end - reader->start;
}

int text_reader_peek_unchecked(TextReader* reader, const unsigned char** bytes)
{
    if (reader->start == reader->end && !fill(reader))
        return 0;
    *bytes = reader->buffer + reader->start;
    return reader->end - reader->start;
}

void text_reader_skip(TextReader* reader, int count)
{
    reader->start += count;
    // The bytes skipped lie before any Ctrl-Z, whichever peek showed them.
    if (reader->clear_to < reader->start)
        reader->clear_to = reader->start;
}

int64_t text_reader_position(const TextReader* reader)
{
    return reader->buffer_position + reader->start;
}

bool text_reader_seek(TextReader* reader, int64_t position)
{
    // A position inside the data of the block in hand: the bytes there
    // are those a read would bring again, and a block that holds data
    // was read without an error.
    if (position >= reader->buffer_position && position < reader->buffer_position + reader->end) {
        reader->start = static_cast<int>(position - reader->buffer_position);
        return true;
    }
    if (lseek(reader->fd, position, SEEK_SET) < 0)
        return false;
    reader->buffer_position = position;
    reader->start = 0;
    reader->end = 0;
    reader->clear_to = 0;
    reader->ended = false;
    reader->failed = false;
    return true;
}

void text_writer_attach(TextWriter* writer, int fd)
{
    writer->fd = fd;
    writer->used = 0;
    writer->queued_to = 0;
    writer->piece_count = 0;
    writer->failed = false;
    writer->error = 0;
    writer->behind = nullptr;
    writer->buffer = writer->buffers[0];
}

void text_writer_write_behind(TextWriter* writer, WriteBehind* behind)
{
    writer->behind = behind;
}

TextOpenResult text_writer_open(TextWriter* writer, const char* path)
{
    bool created;
    TextOpenResult opened = text_writer_open_kept(writer, path, &created);
    if (opened == text_open_ok && !text_writer_empty(writer)) {
        int saved = errno;
        close(writer->fd);
        writer->fd = -1;
        errno = saved;
        return text_open_failed;
    }
    return opened;
}

TextOpenResult text_writer_open_kept(TextWriter* writer, const char* path, bool* created)
{
    text_writer_attach(writer, -1);
    *created = false;
    int fd = open_ignoring_case(path, O_WRONLY | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL tells whether this open is the one that makes the file.
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
        *created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            // Made meanwhile, or a symbolic link to a file that does not
            // exist yet, which an open without O_EXCL makes.
            fd = open_ignoring_case(path, O_WRONLY | O_NONBLOCK);
            if (fd < 0 && errno == ENOENT) {
                fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
                *created = fd >= 0;
            }
        }
    }
    int64_t length;
    return file_keep_opened(fd, false, &writer->fd, &length);
}

bool text_writer_empty(TextWriter* writer)
{
    struct stat st;
    if (fstat(writer->fd, &st) != 0)
        return false;
    // A file that is empty already, the one the open has just made
    // among them, is left alone: on ext4 a truncate to nothing marks the
    // file to have all its blocks allocated and written back when it is
    // closed, which costs a run that then writes a gigabyte a fifth of a
    // second in close.
    return !S_ISREG(st.st_mode) || st.st_size == 0 || ftruncate(writer->fd, 0) == 0;
}

void text_writer_write(TextWriter* writer, const char* bytes, int length)
{
    while (length > 0 && !writer->failed) {
        // The stretch before the next LF is written as it stands.
        const void* lf = std::memchr(bytes, '\n', static_cast<size_t>(length));
        int plain = lf ? static_cast<int>(static_cast<const char*>(lf) - bytes) : length;
        text_writer_write_stored(writer, bytes, plain);
        if (lf == nullptr || writer->failed)
            break;
        if (text_buffer_size - writer->used < 2)
            flush(writer);
        writer->buffer[writer->used++] = '\r';
        writer->buffer[writer->used++] = '\n';
        bytes += plain + 1;
        length -= plain + 1;
    }
}

void text_writer_write_stored(TextWriter* writer, const char* bytes, int length)
{
    while (length > 0 && !writer->failed) {
        int room = text_buffer_size - writer->used;
        if (room == 0) {
            flush(writer);
            continue;
        }
        int take = length < room ? length : room;
        std::memcpy(writer->buffer + writer->used, bytes, static_cast<size_t>(take));
        writer->used += take;
        bytes += take;
        length -= take;
    }
}

void text_writer_queue_stored(TextWriter* writer, const char* bytes, int length)
{
    // Short pieces are cheaper copied than written on their own.
    constexpr int shortest_piece = 512;
    if (length <= 0 || writer->failed)
        return;
    bool after_last = false;
    if (writer->piece_count > 0 && writer->used == writer->queued_to) {
        const struct iovec* last = &writer->pieces[writer->piece_count - 1];
        after_last = static_cast<const char*>(last->iov_base) + last->iov_len == bytes;
    }
    if (length < shortest_piece && !after_last) {
        text_writer_write_stored(writer, bytes, length);
        return;
    }
    // Room for the buffer's tail and this piece.
    if (writer->piece_count + 2 > text_writer_piece_count)
        flush(writer);
    queue_buffer_tail(writer);
    add_piece(writer, bytes, static_cast<size_t>(length));
}

void text_writer_send(TextWriter* writer)
{
    if (writer->piece_count > 0)
        hand_over(writer);
}

void text_writer_flush(TextWriter* writer)
{
    flush_all(writer);
}

bool text_writer_close(TextWriter* writer)
{
    if (writer->fd < 0)
        return !writer->failed;
    flush_all(writer);
    if (close(writer->fd) != 0 && !writer->failed) {
        writer->failed = true;
        writer->error = errno;
    }
    writer->fd = -1;
    return !writer->failed;
}
