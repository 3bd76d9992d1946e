#include "sieve/sieve.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "console/entry_text.h"
#include "platform/ascii.h"
#include "platform/data_places.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "platform/write_behind.h"
#include "sieve/arguments.h"
#include "sieve/exit_codes.h"
#include "sieve/help.h"
#include "sieve/judge.h"
#include "sieve/plain_pass.h"
#include "sieve/spinner.h"

namespace {

// One read: at most 4095 characters and a NUL.
constexpr int line_buffer_size = 4096;
constexpr int line_read_max = line_buffer_size - 1;

constexpr char ctrl_z = 0x1A;

// A data file larger than this has its outputs written by a thread of
// their own while the next block is read and judged; a smaller one is
// done before a thread would have paid for itself.
constexpr int64_t write_behind_from = 2 * text_read_block_size;

const char* const ok_name = "pithies.ok";
const char* const bad_name = "pithies.bad";

// What a run has done to one of its outputs, so that a run that is
// refused can leave everything as it found it.
struct OutputClaim {
    const char* name;     // the name it is opened under
    const char* shown;    // the name the messages give it
    bool created;         // this run made the file
    bool locked;          // this run holds its lock
};

// All that one run of the sorting tool works with. sieve_main owns it
// and hands it down.
struct SieveRun {
    SieveLimits limits;        // width_limit and height_limit
    Spinner spinner;           // the mark and how it is shown
    const char* shown_path;    // the data path, upper-cased
    TextReader data_file;
    TextWriter ok_file;
    TextWriter bad_file;
    // Where the outputs' writes are made, for a large data file.
    WriteBehind behind;
    OutputClaim ok_claim;
    OutputClaim bad_claim;
    // The data file starts with the UTF-8 mark: entries are measured in
    // columns, and both outputs start with the mark too.
    bool utf8;
    char line_buffer[line_buffer_size];
    // The data file found in the shared places when none was named.
    char found_path[PATH_MAX + 32];
};

[[noreturn]] void fail_with(const char* format, va_list arguments)
{
    std::vprintf(format, arguments);
    std::exit(sieve_exit_refused);
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    fail_with(format, arguments);
}

// The same for a message that names a file, in place of its one %s.
[[noreturn]] void fail_naming(const char* format, const char* name)
{
    console_write_naming(format, name);
    std::exit(sieve_exit_refused);
}

// Once the spinner is up: blank the mark and end its line first. What
// was sorted before the failure is written out, so that the outputs
// hold every entry that was read.
[[noreturn]] void fail_reading(SieveRun* run)
{
    spinner_finish(&run->spinner);
    text_writer_close(&run->ok_file);
    text_writer_close(&run->bad_file);
    fail_naming("\b \nRead error in %s\a\n", run->shown_path);
}

[[noreturn]] void fail_writing(SieveRun* run, const TextWriter* writer)
{
    spinner_finish(&run->spinner);
    // The other output keeps what was sorted into it.
    bool ok = writer == &run->ok_file;
    text_writer_close(ok ? &run->bad_file : &run->ok_file);
    fail("\b \nWrite error on %s: %s\a\n", ok ? "PITHIES.OK" : "PITHIES.BAD", std::strerror(writer->error));
}

// The file an output name stands for now, found as opening it for
// writing would find it (letter case ignored), without creating,
// emptying or even reading it.
bool look_up_output(const char* name, struct stat* st)
{
    int fd = open_ignoring_case(name, O_PATH);
    if (fd < 0)
        return false;
    bool found = fstat(fd, st) == 0;
    close(fd);
    return found;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock on an output, which the run holds until it ends, so
// that two runs in one folder never write one file. False when another
// run holds it; where the file system keeps no locks, a run goes on
// without.
bool take_lock(const TextWriter* writer, OutputClaim* claim)
{
    if (flock(writer->fd, LOCK_EX | LOCK_NB) == 0) {
        claim->locked = true;
        return true;
    }
    return errno != EWOULDBLOCK;
}

// Removes the file fd is open on: under the name the system gives the
// open file (it may have been made through a symbolic link), or else
// under name; either only while it still stands for that file.
void remove_file_of(int fd, const char* name)
{
    struct stat opened;
    if (fstat(fd, &opened) != 0)
        return;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length > 0 && target[0] == '/') {
        target[length] = '\0';
        name = target;
    }
    struct stat now;
    if (lstat(name, &now) == 0 && same_file(now, opened))
        unlink(name);
}

// A refused run takes away an output that it created, unless another
// run has taken that file up meanwhile; an output that was there is
// left untouched.
void release_output(const TextWriter* writer, OutputClaim* claim)
{
    if (writer->fd >= 0 && claim->created && (claim->locked || take_lock(writer, claim)))
        remove_file_of(writer->fd, claim->name);
}

void release_outputs(SieveRun* run)
{
    release_output(&run->ok_file, &run->ok_claim);
    release_output(&run->bad_file, &run->bad_claim);
}

// Refuses the run, leaving every file as it was before it.
[[noreturn]] __attribute__((format(printf, 2, 3))) void refuse(SieveRun* run, const char* format, ...)
{
    release_outputs(run);
    va_list arguments;
    va_start(arguments, format);
    fail_with(format, arguments);
}

[[noreturn]] void refuse_naming(SieveRun* run, const char* format, const char* name)
{
    release_outputs(run);
    fail_naming(format, name);
}

// A data file that is one of the outputs (under its own name in any
// case, or through a link) would be emptied before a byte of it is
// read, and two outputs that are one file would write over each other:
// both are refused. Devices are not compared, so that both outputs may
// be /dev/null. A file not found is given as nullptr.
void refuse_overlap(SieveRun* run, const char* path, const struct stat* data, const struct stat* ok,
                    const struct stat* bad)
{
    if (data != nullptr && ok != nullptr && same_file(*data, *ok))
        refuse_naming(run, "Can't sort %s into itself: it is PITHIES.OK\a\n", path);
    if (data != nullptr && bad != nullptr && same_file(*data, *bad))
        refuse_naming(run, "Can't sort %s into itself: it is PITHIES.BAD\a\n", path);
    if (ok != nullptr && bad != nullptr && S_ISREG(ok->st_mode) && same_file(*ok, *bad))
        refuse(run, "Can't sort: PITHIES.OK and PITHIES.BAD are one file\a\n");
}

// The outputs as their names find them before anything is opened, so
// that an output that could not even be opened for writing is still
// named as the data file.
void refuse_overwriting(SieveRun* run, const char* path, bool data_open)
{
    struct stat ok_st;
    struct stat bad_st;
    struct stat data_st;
    bool ok_found = look_up_output(ok_name, &ok_st);
    bool bad_found = look_up_output(bad_name, &bad_st);
    bool data_found = data_open && fstat(run->data_file.fd, &data_st) == 0;
    refuse_overlap(run, path, data_found ? &data_st : nullptr, ok_found ? &ok_st : nullptr,
                   bad_found ? &bad_st : nullptr);
}

// Opens both outputs without changing them, checks again by the files
// now open (links of every kind count, one that led nowhere before the
// open too), and locks the regular ones. Only then are they emptied.
void claim_outputs(SieveRun* run, const char* path)
{
    TextOpenResult ok_opened = text_writer_open_kept(&run->ok_file, ok_name, &run->ok_claim.created);
    TextOpenResult bad_opened = text_writer_open_kept(&run->bad_file, bad_name, &run->bad_claim.created);
    if (ok_opened != text_open_ok || bad_opened != text_open_ok)
        refuse(run, "File open error\a\n");
    struct stat data_st;
    struct stat ok_st;
    struct stat bad_st;
    if (fstat(run->data_file.fd, &data_st) != 0 || fstat(run->ok_file.fd, &ok_st) != 0 ||
        fstat(run->bad_file.fd, &bad_st) != 0)
        refuse(run, "File open error\a\n");
    refuse_overlap(run, path, &data_st, &ok_st, &bad_st);
    TextWriter* writers[] = {&run->ok_file, &run->bad_file};
    OutputClaim* claims[] = {&run->ok_claim, &run->bad_claim};
    const struct stat* opened[] = {&ok_st, &bad_st};
    for (int i = 0; i < 2; i++) {
        if (!S_ISREG(opened[i]->st_mode))
            continue;
        if (!take_lock(writers[i], claims[i]))
            refuse(run, "Can't sort: %s is in use by another run\a\n", claims[i]->shown);
        // Locked, the file must still be the one its name finds. Another
        // file under the name was put there while this run opened it;
        // none at all means another run took the file away as it was
        // refused, and counts as in use too.
        struct stat held;
        struct stat named;
        bool found = look_up_output(claims[i]->name, &named);
        if (fstat(writers[i]->fd, &held) != 0 || !found)
            refuse(run, "Can't sort: %s is in use by another run\a\n", claims[i]->shown);
        if (!same_file(held, named))
            refuse(run, "Can't sort: %s was replaced while it was being opened\a\n", claims[i]->shown);
    }
    if (!text_writer_empty(&run->ok_file) || !text_writer_empty(&run->bad_file))
        refuse(run, "File open error\a\n");
}

void write_entry(SieveRun* run, TextWriter* output, const char* bytes, int length)
{
    text_writer_write(output, bytes, length);
    if (output->failed)
        fail_writing(run, output);
}

TextWriter* output_for(SieveRun* run, bool bad)
{
    return bad ? &run->bad_file : &run->ok_file;
}

// The output for an entry held whole.
TextWriter* output_for_entry(SieveRun* run, const char* text, int length)
{
    bool bad = run->utf8 ? entry_is_bad_utf8(text, length, run->limits) : entry_is_bad(text, length, run->limits);
    return output_for(run, bad);
}

// An entry that did not end within one read. It is measured piece by
// piece to its end, then read again from start and copied whole to
// the output it belongs in, so the line buffer is all the memory it
// takes.
void sort_long_entry(SieveRun* run, int64_t start, int first_length)
{
    char* line_buffer = run->line_buffer;
    TextReader* data_file = &run->data_file;
    EntryRuns runs;
    if (run->utf8)
        entry_runs_start_utf8(&runs, run->limits);
    else
        entry_runs_start(&runs, run->limits);
    entry_runs_add(&runs, line_buffer, first_length);
    int64_t total = first_length;
    bool whole_in_buffer = true;
    int length = first_length;
    while (length == line_read_max && line_buffer[length - 1] != '\n') {
        // A read that finds nothing more still stores its NUL at the
        // start, where the first piece may be needed yet.
        char first = line_buffer[0];
        length = text_reader_read_line(data_file, line_buffer, line_buffer_size);
        if (data_file->failed)
            fail_reading(run);
        if (length == 0) {
            line_buffer[0] = first;
            break;
        }
        whole_in_buffer = false;
        entry_runs_add(&runs, line_buffer, length);
        total += length;
    }
    TextWriter* output = output_for(run, entry_runs_bad(&runs));
    if (whole_in_buffer) {
        write_entry(run, output, line_buffer, first_length);
        return;
    }
    if (!text_reader_seek(data_file, start))
        fail_reading(run);
    while (total > 0) {
        length = text_reader_read_line(data_file, line_buffer, line_buffer_size);
        if (data_file->failed || length == 0)
            fail_reading(run);
        if (length > total)
            length = static_cast<int>(total);
        write_entry(run, output, line_buffer, length);
        total -= length;
    }
}

// One entry by way of the line buffer: any entry at all. The byte count
// of each read, not its NUL, marks where the text ends, so a NUL inside
// an entry is measured and copied like any other byte. Returns false at
// the end of the data.
bool sort_next_entry(SieveRun* run)
{
    char* line_buffer = run->line_buffer;
    int64_t start = text_reader_position(&run->data_file);
    int length = text_reader_read_line(&run->data_file, line_buffer, line_buffer_size);
    if (run->data_file.failed)
        fail_reading(run);
    if (length == 0)
        return false;
    advance_spinner(&run->spinner);
    // A read stops short of the limit only at a LF or at the end of the
    // data.
    if (length < line_read_max || line_buffer[length - 1] == '\n')
        write_entry(run, output_for_entry(run, line_buffer, length), line_buffer, length);
    else
        sort_long_entry(run, start, length);
    return true;
}

// One entry that lies whole in the block from p on and holds no CR but
// the one of a CR LF line end, and no Ctrl-Z, straight from the block,
// without a copy into the line buffer. A CR LF is measured as the LF it
// stands for (the CR takes the LF's place in the run) and written as it
// is stored. Returns how many bytes were taken: 0 when the entry is not
// of that kind, runs past the block or is longer than a read.
int sort_plain_entry(SieveRun* run, const char* p, const char* end)
{
    // The LF is looked for no further than one read reaches.
    int reach = end - p < line_read_max ? static_cast<int>(end - p) : line_read_max;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(reach)));
    if (lf == nullptr)
        return 0;
    int length = static_cast<int>(lf - p) + 1;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(length)));
    if (cr != nullptr && cr != lf - 1)
        return 0;
    // The block is not cut at a Ctrl-Z; an entry that holds one, where
    // the data end, is left to the line read.
    if (std::memchr(p, ctrl_z, static_cast<size_t>(length)) != nullptr)
        return 0;
    advance_spinner(&run->spinner);
    TextWriter* output = output_for_entry(run, p, cr ? length - 1 : length);
    if (cr != nullptr)
        text_writer_queue_stored(output, p, length);
    else
        text_writer_write(output, p, length);
    if (output->failed)
        fail_writing(run, output);
    return length;
}

// Writes out what the outputs hold of the block, before it changes: at
// once, or behind while the next block is read and judged. A failure
// shows once its write has been made, here or at the end.
void send_outputs(SieveRun* run)
{
    text_writer_send(&run->ok_file);
    text_writer_send(&run->bad_file);
    write_behind_post(&run->behind);
    if (run->ok_file.failed)
        fail_writing(run, &run->ok_file);
    if (run->bad_file.failed)
        fail_writing(run, &run->bad_file);
}

// The outputs of a large data file are written behind its reads.
void start_writing_behind(SieveRun* run)
{
    run->behind.running = false;
    struct stat st;
    if (fstat(run->data_file.fd, &st) != 0 || st.st_size <= write_behind_from || !write_behind_start(&run->behind))
        return;
    text_reader_read_behind(&run->data_file, &run->behind);
    text_writer_write_behind(&run->ok_file, &run->behind);
    text_writer_write_behind(&run->bad_file, &run->behind);
}

// The entries of the block in hand that sort_plain_entry can take. Most
// are passed over many at a time, and all that lie side by side go to
// pithies.ok with one write; those that the quick pass cannot vouch for
// are judged one by one. Returns how many bytes were taken.
int sort_plain_entries(SieveRun* run, const unsigned char* block, int available)
{
    const char* bytes = reinterpret_cast<const char*>(block);
    PlainEntries passed = {0, 0};
    for (;;) {
        int span_start = passed.bytes;
        int counted = passed.count;
        int until = pass_plain_entries(block, available, &passed, run->limits);
        if (passed.count > counted) {
            advance_spinner_by(&run->spinner, passed.count - counted);
            text_writer_queue_stored(&run->ok_file, bytes + span_start, passed.bytes - span_start);
        }
        // Up to the end of the bytes the pass stopped in, one by one.
        bool stuck = false;
        while (!stuck && passed.bytes < until) {
            int taken = sort_plain_entry(run, bytes + passed.bytes, bytes + available);
            stuck = taken == 0;
            passed.bytes += taken;
        }
        if (stuck || passed.bytes >= available)
            break;
    }
    send_outputs(run);
    return passed.bytes;
}

void sort_entries(SieveRun* run)
{
    for (;;) {
        const unsigned char* block;
        int available = text_reader_peek_unchecked(&run->data_file, &block);
        if (run->data_file.failed)
            fail_reading(run);
        if (available == 0)
            return;
        int taken = sort_plain_entries(run, block, available);
        text_reader_skip(&run->data_file, taken);
        // An entry that runs past the block, holds a stray CR or is
        // longer than a read goes the long way.
        if (taken == 0 && !sort_next_entry(run))
            return;
    }
}

} // namespace

int sieve_main(int argc, char** argv)
{
    // The reader's block alone is 128 KiB, so the run lives as long
    // as the process does, not on the stack.
    static SieveRun run;
    process_prepare_standard_streams();
    SieveArguments arguments = sieve_scan_arguments(argc, argv);
    if (arguments.help)
        sieve_show_help();
    if (arguments.version)
        sieve_show_version();
    char* path = arguments.data_path;
    if (argc < 2)
        path = data_path_for_tool(argc > 0 ? argv[0] : nullptr, path, run.found_path, sizeof run.found_path);

    // The data file first, and the outputs only once it has opened: a
    // run that cannot sort leaves the last run's results as they are.
    text_writer_attach(&run.ok_file, -1);
    text_writer_attach(&run.bad_file, -1);
    run.ok_claim = OutputClaim{ok_name, "PITHIES.OK", false, false};
    run.bad_claim = OutputClaim{bad_name, "PITHIES.BAD", false, false};
    TextOpenResult data_opened = text_reader_open(&run.data_file, path);
    refuse_overwriting(&run, path, data_opened == text_open_ok);
    if (data_opened == text_open_not_regular)
        fail_naming("Can't sort %s: not a regular file\a\n", path);
    if (data_opened != text_open_ok)
        fail("File open error\a\n");
    claim_outputs(&run, path);
    // A marked data file sorts into marked outputs, which the other two
    // programs then read as UTF-8 too.
    run.utf8 = text_reader_take_utf8_mark(&run.data_file);
    if (run.utf8) {
        text_writer_write_stored(&run.ok_file, utf8_mark, static_cast<int>(utf8_mark_length));
        text_writer_write_stored(&run.bad_file, utf8_mark, static_cast<int>(utf8_mark_length));
    }

    run.limits = sieve_limits(screen_size());
    spinner_start(&run.spinner);
    ascii_upper_in_place(path);
    run.shown_path = path;
    console_write_naming("Sorting %s to PITHIES.OK and PITHIES.BAD  ", path);
    start_writing_behind(&run);
    sort_entries(&run);
    text_reader_close(&run.data_file);
    bool ok_closed = text_writer_close(&run.ok_file);
    bool bad_closed = text_writer_close(&run.bad_file);
    write_behind_stop(&run.behind);
    if (!ok_closed)
        fail_writing(&run, &run.ok_file);
    if (!bad_closed)
        fail_writing(&run, &run.bad_file);
    spinner_finish(&run.spinner);
    std::printf("\b \nDone.\n");
    process_check_standard_output("psieve", sieve_exit_refused);
    return sieve_exit_sorted;
}
