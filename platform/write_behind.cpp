/*
 * Gathers pieces of output for several files and writes them on a second thread while the caller
 * fills the next batch. Two jobs take turns: the caller fills jobs[next], the thread writes the
 * other, and next flips only once the thread is idle. One semaphore hands a job over, the other
 * reports it written, and busy, which the caller's side alone touches, says whether a report is
 * still owed. Pieces are copied but the bytes they point at are not, so those must stay unchanged
 * until written.
 */
#include "platform/write_behind.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

void write_job(WriteBehindJob* job)
{
    for (int i = 0; i < job->file_count; i++) {
        WriteBehindFile* file = &job->files[i];
        // The result stays in the job; only the caller's side copies it to *failed and *error, so
        // those flags need no lock.
        file->outcome = write_all_pieces(file->fd, file->pieces, file->count);
    }
}

// The outcomes of a job that has been written, where nothing failed
// before.
void take_outcomes(WriteBehindJob* job)
{
    for (int i = 0; i < job->file_count; i++) {
        const WriteBehindFile* file = &job->files[i];
        if (file->outcome != 0 && !*file->failed) {
            *file->failed = true;
            *file->error = file->outcome;
        }
    }
    job->file_count = 0;
}

void* write_jobs(void* argument)
{
    WriteBehind* behind = static_cast<WriteBehind*>(argument);
    for (;;) {
        // A signal can interrupt sem_wait without a job having been handed over, so it is tried
        // again.
        while (sem_wait(&behind->handed) != 0) {
        }
        if (behind->stopping)
            return nullptr;
        // The job handed over is the one before the next: next changes
        // only while no job is with the thread.
        write_job(&behind->jobs[behind->next ^ 1]);
        sem_post(&behind->written);
    }
}

// Waits for the job with the thread and takes its outcomes.
void wait_for_thread(WriteBehind* behind)
{
    if (!behind->busy)
        return;
    while (sem_wait(&behind->written) != 0) {
    }
    behind->busy = false;
    take_outcomes(&behind->jobs[behind->next ^ 1]);
}

bool job_holds(const WriteBehindJob* job, const void* memory, size_t length)
{
    const unsigned char* low = static_cast<const unsigned char*>(memory);
    const unsigned char* high = low + length;
    for (int i = 0; i < job->file_count; i++) {
        const WriteBehindFile* file = &job->files[i];
        for (int k = 0; k < file->count; k++) {
            const unsigned char* base = static_cast<const unsigned char*>(file->pieces[k].iov_base);
            // Both ranges exclude their end: for memory 100 to 150, a piece starting at 150 does
            // not overlap, one starting at 149 does.
            if (base < high && base + file->pieces[k].iov_len > low)
                return true;
        }
    }
    return false;
}

} // namespace

// Returns 0 or an errno value. It uses up the pieces array as it goes, changing bases and lengths,
// so callers pass an array they can spare.
int write_all_pieces(int fd, struct iovec* pieces, int count)
{
    while (count > 0) {
        ssize_t done = writev(fd, pieces, count < IOV_MAX ? count : IOV_MAX);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? errno : ENOSPC;
        size_t left = static_cast<size_t>(done);
        // A short write may end inside a piece. With pieces of 10 and 20 bytes and 15 written, the
        // first is dropped and the second moves on by 5, leaving 15.
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            pieces++;
            count--;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<unsigned char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return 0;
}

bool write_behind_start(WriteBehind* behind)
{
    behind->running = false;
    behind->busy = false;
    behind->stopping = false;
    behind->next = 0;
    behind->jobs[0].file_count = 0;
    behind->jobs[1].file_count = 0;
    if (sem_init(&behind->handed, 0, 0) != 0)
        return false;
    if (sem_init(&behind->written, 0, 0) != 0) {
        sem_destroy(&behind->handed);
        return false;
    }
    // The signals that come from outside go to the program's own thread,
    // which has their handlers. Those that a write itself raises (a pipe
    // that no one reads, a file grown past its limit) and faults stay
    // with the thread that meets them, and end the program as they would
    // without it.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    const int kept[] = {SIGPIPE, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
    for (int signal : kept)
        sigdelset(&all, signal);
    // A new thread inherits its creator's mask, so the mask is set before pthread_create and put
    // back after it; masking inside the thread would leave a gap at its start.
    pthread_sigmask(SIG_SETMASK, &all, &before);
    behind->running = pthread_create(&behind->thread, nullptr, write_jobs, behind) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (behind->running)
        pthread_setname_np(behind->thread, "write behind");
    if (!behind->running) {
        sem_destroy(&behind->handed);
        sem_destroy(&behind->written);
    }
    return behind->running;
}

void write_behind_add(WriteBehind* behind, int fd, const struct iovec* pieces, int count, bool* failed,
                      int* error)
{
    if (count <= 0)
        return;
    // Without a thread, output still works: the piece array of the first job serves as scratch
    // room, and errors are known on return.
    if (!behind->running) {
        // Written at once, from a copy: the caller's pieces stay as given.
        WriteBehindFile* file = &behind->jobs[0].files[0];
        while (count > 0 && !*failed) {
            int take = count < write_behind_piece_room ? count : write_behind_piece_room;
            std::memcpy(file->pieces, pieces, static_cast<size_t>(take) * sizeof *pieces);
            int outcome = write_all_pieces(fd, file->pieces, take);
            if (outcome != 0) {
                *failed = true;
                *error = outcome;
            }
            pieces += take;
            count -= take;
        }
        return;
    }
    while (count > 0) {
        WriteBehindJob* job = &behind->jobs[behind->next];
        WriteBehindFile* file = job->file_count > 0 ? &job->files[job->file_count - 1] : nullptr;
        if (file == nullptr || file->fd != fd || file->count == write_behind_piece_room) {
            // Posting leaves jobs[next] empty, whether the jobs were swapped or every entry was
            // dropped, so the next pass finds room.
            if (job->file_count == write_behind_file_room) {
                write_behind_post(behind);
                continue;
            }
            file = &job->files[job->file_count++];
            file->fd = fd;
            file->count = 0;
            file->failed = failed;
            file->error = error;
            file->outcome = 0;
        }
        // If 3 places are left and 5 pieces come, 3 go here and the next pass opens another entry
        // for the other 2.
        int room = write_behind_piece_room - file->count;
        int take = count < room ? count : room;
        std::memcpy(file->pieces + file->count, pieces, static_cast<size_t>(take) * sizeof *pieces);
        file->count += take;
        pieces += take;
        count -= take;
    }
}

void write_behind_post(WriteBehind* behind)
{
    WriteBehindJob* job = &behind->jobs[behind->next];
    if (!behind->running || job->file_count == 0)
        return;
    // This must come first: it brings the failed flags up to date for the filter below, and
    // empties the other job before the swap makes it the one to fill.
    wait_for_thread(behind);
    // After a failed write nothing more is written to that file.
    int kept = 0;
    for (int i = 0; i < job->file_count; i++) {
        if (!*job->files[i].failed) {
            if (kept != i)
                job->files[kept] = job->files[i];
            kept++;
        }
    }
    job->file_count = kept;
    if (kept == 0)
        return;
    behind->next ^= 1;
    behind->busy = true;
    sem_post(&behind->handed);
}

void write_behind_release(WriteBehind* behind, const void* memory, size_t length)
{
    if (!behind->running)
        return;
    if (behind->busy && job_holds(&behind->jobs[behind->next ^ 1], memory, length))
        wait_for_thread(behind);
    // These pieces have not been handed over yet, and posting returns while the thread may still
    // be writing, so both steps are needed.
    if (job_holds(&behind->jobs[behind->next], memory, length)) {
        write_behind_post(behind);
        wait_for_thread(behind);
    }
}

void write_behind_finish(WriteBehind* behind)
{
    if (!behind->running)
        return;
    write_behind_post(behind);
    // Needed even when there was nothing to post, since an earlier job may still be out.
    wait_for_thread(behind);
}

void write_behind_stop(WriteBehind* behind)
{
    if (!behind->running)
        return;
    write_behind_finish(behind);
    // The thread is idle after the finish, so this post wakes it only to see stopping and return;
    // the semaphores may go only after the join.
    behind->stopping = true;
    sem_post(&behind->handed);
    pthread_join(behind->thread, nullptr);
    sem_destroy(&behind->handed);
    sem_destroy(&behind->written);
    behind->running = false;
}
