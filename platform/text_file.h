// Files read and written in text mode: on reading every CR is dropped and
// the first Ctrl-Z ends the data; on writing every LF becomes CR LF.
#pragma once

#include <cstdint>
#include <sys/uio.h>

#include "platform/files.h"
#include "platform/write_behind.h"

// Bytes a reader takes from the file at a time: large enough that the
// system call and its setup are paid for rarely, small enough that the
// block stays in the processor's own cache while it is gone through,
// and fixed, so that the memory used does not depend on the file.
constexpr int text_read_block_size = 128 * 1024;

// Bytes a reader whose bytes are written out behind it takes at a time
// (text_reader_read_behind): the writes of a block go out in one go, and
// each write costs the file system a fixed price of its own besides its
// bytes (on ext4 about as much as the bytes of 128 KiB), so that fewer,
// larger ones are worth the memory.
constexpr int text_read_behind_block_size = 512 * 1024;

// The read and write buffers start on a cache line: a read into memory
// that starts just past a page boundary copies several times more
// slowly, and the scanners take the block 64 bytes at a time.
constexpr int text_buffer_alignment = 64;

// Bytes a writer holds in memory before it writes them out.
constexpr int text_buffer_size = 64 * 1024;

// Pieces of the caller's memory a writer keeps in its queue at most.
constexpr int text_writer_piece_count = 256;
static_assert(text_writer_piece_count + 1 <= write_behind_piece_room, "a writer's queue fits one file's share of a job");

// Why a text file could not be opened: as any file (platform/files.h).
using TextOpenResult = FileOpenResult;
constexpr TextOpenResult text_open_ok = file_open_ok;
constexpr TextOpenResult text_open_failed = file_open_failed;
constexpr TextOpenResult text_open_not_regular = file_open_not_regular;

// A regular file open for reading in text mode. It reads into one block,
// or, for a program whose writes are made behind (text_reader_read_behind),
// into two in turn.
struct TextReader {
    int fd;                  // -1 when not open
    int64_t buffer_position; // file position of buffer[0]
    int start;               // the next unread byte of the buffer
    int end;                 // bytes of the buffer that hold data
    int clear_to;            // the bytes before this hold no Ctrl-Z
    bool ended;              // the end of the file or a Ctrl-Z was met
    bool failed;             // a read error was met
    WriteBehind* behind;     // the writes that may be made from a block, or nullptr
    unsigned char* buffer;   // the block in hand: one of blocks
    alignas(text_buffer_alignment) unsigned char blocks[2][text_read_behind_block_size];
};

// Opens path (letter case ignored where it names nothing as given) for
// reading in text mode. Only regular files are taken, so the open never
// waits on a FIFO and the data always has an end.
TextOpenResult text_reader_open(TextReader* reader, const char* path);
void text_reader_close(TextReader* reader);

// For a reader whose bytes are written out from where they stand by
// writes made behind: from then on it reads text_read_behind_block_size
// bytes at a time into its two blocks in turn, and before it reads into
// one it waits until behind writes nothing from it. So the bytes of the
// block in hand stay as they are while the next block is read and gone
// through, and those of the block before until its writes have been
// made.
void text_reader_read_behind(TextReader* reader, WriteBehind* behind);

// For a reader that has read nothing yet: whether the file starts with
// the UTF-8 mark (EF BB BF), which is then passed over, so that the data
// start after it. A file whose first block holds fewer than three bytes
// (it is shorter, or its first read failed) has no mark.
bool text_reader_take_utf8_mark(TextReader* reader);

// Reads the next line: the bytes up to and including the first LF, CRs
// left out, at most size - 1 of them, ended with a NUL. Returns how many
// bytes were stored; 0 at the end of the data and after a read error.
int text_reader_read_line(TextReader* reader, char* out, int size);

// The unread bytes of the block in hand as they are stored (CRs still
// in them, nothing from a Ctrl-Z on), reading the next block when none
// are left; for a reader that takes lines straight from the block.
// Returns how many there are, 0 at the end of the data and after a read
// error. text_reader_skip marks count of them as read.
int text_reader_peek(TextReader* reader, const unsigned char** bytes);
void text_reader_skip(TextReader* reader, int count);

// The same without the look for a Ctrl-Z, for a reader that looks for
// it itself as it goes through the bytes, so that they are gone through
// once: a Ctrl-Z may be among them, and the caller skips only bytes
// before the first one. The first one is then found as usual by the
// next peek or line read.
int text_reader_peek_unchecked(TextReader* reader, const unsigned char** bytes);

// Copies length bytes as they are stored to out, CRs left out, as a line
// read takes them; the stretches between CRs are copied whole. Returns
// how many bytes were copied. out has room for length of them.
int text_copy_dropping_crs(const unsigned char* bytes, int length, char* out);

// The file position of the next byte a read would look at, and a way
// back to such a position (for a second pass over a long line). A
// position within the block in hand is found there without a read.
int64_t text_reader_position(const TextReader* reader);
bool text_reader_seek(TextReader* reader, int64_t position);

// A file open for writing in text mode. What waits to be written is a
// queue of pieces, in order: stretches of the buffer and stored text
// that stays in the caller's memory (text_writer_queue_stored). Bytes
// of the buffer from queued_to on follow the last piece. A writer whose
// writes are made behind (text_writer_write_behind) fills its two
// buffers in turn, one while the other is written out.
struct TextWriter {
    int fd;           // -1 when not open
    int used;         // bytes waiting in the buffer
    int queued_to;    // the buffer's bytes before this are in pieces
    int piece_count;  // pieces waiting
    bool failed;      // a write failed; errno of that write is in error
    int error;
    WriteBehind* behind;     // where the writes are made, or nullptr: at once
    unsigned char* buffer;   // the buffer being filled: one of buffers
    struct iovec pieces[text_writer_piece_count + 1];   // one more for the buffer's tail
    alignas(text_buffer_alignment) unsigned char buffers[2][text_buffer_size];
};

// Opens path for writing: an existing file that matches the name ignoring
// letter case is emptied and reused, otherwise the file is created under
// the name as given.
TextOpenResult text_writer_open(TextWriter* writer, const char* path);

// The same in two steps, for a caller that looks at the file before it
// changes anything: opens path for writing as text_writer_open does but
// keeps what it holds, and tells whether the open created the file.
// text_writer_empty then empties it, when it is a regular file that
// holds anything (a device or a FIFO has nothing to empty, and an empty
// file is not touched); it returns false when that fails.
TextOpenResult text_writer_open_kept(TextWriter* writer, const char* path, bool* created);
bool text_writer_empty(TextWriter* writer);

// Makes a writer of fd, a file already open for writing (standard
// output, say); text_writer_close closes it. With -1, a writer that is
// not open.
void text_writer_attach(TextWriter* writer, int fd);

// From then on the writer's writes are handed to behind, whose thread
// makes them while the program goes on: text_writer_send hands over
// what is queued, which behind writes out with what other writers
// handed it once write_behind_post is called. Errors show in failed
// and error once behind has been waited for: at a later send, flush or
// close at the latest. Every other write of the writer's own waits for
// those before it.
void text_writer_write_behind(TextWriter* writer, WriteBehind* behind);

// Writes length bytes, each LF as CR LF. Errors are kept, not returned:
// after the first failure nothing more is written.
void text_writer_write(TextWriter* writer, const char* bytes, int length);

// Writes length bytes exactly as given: text already in its stored form,
// each LF with a CR before it and no other CR, as text_writer_write
// would have written it.
void text_writer_write_stored(TextWriter* writer, const char* bytes, int length);

// The same as text_writer_write_stored, but the bytes are not copied:
// they go out straight from where they are, with one write for all that
// is queued, at text_writer_send at the latest. The caller keeps them
// unchanged until then.
void text_writer_queue_stored(TextWriter* writer, const char* bytes, int length);

// Writes out the queued pieces, and the buffer with them, when any
// pieces are queued; otherwise leaves the buffer to fill. Errors are
// kept as for text_writer_write. A writer whose writes are made behind
// hands them over instead, and goes on in its other buffer.
void text_writer_send(TextWriter* writer);

// Writes out everything queued and buffered now, for a caller that then
// works on the file itself. Errors are kept as for text_writer_write.
void text_writer_flush(TextWriter* writer);

// Writes out what is buffered, then closes the file. Returns false when
// any write or the close failed.
bool text_writer_close(TextWriter* writer);
