// Writes made by a thread of their own while the program goes on, for a
// program that reads and judges one block while the one before is
// written out. Jobs go to the thread one at a time: while it writes one,
// the next is put together, and it is handed over once the one before
// has been written, so that no more than two blocks' worth of writes
// are ever under way. Every file's writes are made in the order they
// were given.
#pragma once

#include <cstddef>
#include <pthread.h>
#include <semaphore.h>
#include <sys/uio.h>

// Pieces that one file's share of a job holds at most, and files a job
// holds at most.
constexpr int write_behind_piece_room = 512;
constexpr int write_behind_file_room = 4;

// Writes count pieces in order to fd, as many at a time as one writev
// takes, going on after a short write from where it stopped (the pieces
// are changed to say how far they went). Returns 0, or the error of the
// write that failed (ENOSPC for one that wrote nothing).
int write_all_pieces(int fd, struct iovec* pieces, int count);

// One file's share of a job, and where its outcome goes: *failed and
// *error, written by the program's own thread when it waits for the job
// and only where nothing failed before.
struct WriteBehindFile {
    int fd;
    int count;
    bool* failed;
    int* error;
    int outcome;   // the thread's result: 0 or the error
    struct iovec pieces[write_behind_piece_room];
};

struct WriteBehindJob {
    int file_count;
    WriteBehindFile files[write_behind_file_room];
};

struct WriteBehind {
    bool running;    // the thread is there to take jobs
    bool busy;       // a job is with the thread, not yet waited for
    int next;        // the job being put together: jobs[next]
    WriteBehindJob jobs[2];
    pthread_t thread;
    sem_t handed;    // a job for the thread, or the stop
    sem_t written;   // the thread has written its job
    bool stopping;
};

// Starts the thread. Returns false when it cannot: writes are then made
// at once, as write_behind_add takes them.
bool write_behind_start(WriteBehind* behind);

// Adds count pieces to be written to fd, in order after those given
// before, to the job being put together; the caller keeps their bytes
// unchanged until write_behind_release says otherwise. Without the
// thread they are written at once, and the outcome set at once.
void write_behind_add(WriteBehind* behind, int fd, const struct iovec* pieces, int count, bool* failed,
                      int* error);

// When the job put together holds anything: waits for the job the
// thread has, sets its outcomes, and hands it the new one.
void write_behind_post(WriteBehind* behind);

// Waits until no job, with the thread or put together, writes from the
// length bytes at memory, so that the caller may change them: a job put
// together that does is handed over first.
void write_behind_release(WriteBehind* behind, const void* memory, size_t length);

// Writes out everything given and waits for it, with every outcome set.
void write_behind_finish(WriteBehind* behind);

// Writes out everything given, then ends the thread. Writes are made at
// once from then on.
void write_behind_stop(WriteBehind* behind);
