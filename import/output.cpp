#include "import/output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "console/entry_text.h"
#include "platform/ending_signals.h"

namespace {

// The outputs whose temporary files a signal removes: the one state of
// the import kept at file scope, since a signal handler reaches nothing
// else. The outputs registered live as long as the process.
constexpr int outputs_at_most = 2;
OutputFile* volatile registered[outputs_at_most];
volatile sig_atomic_t registered_count;

void register_output(OutputFile* output)
{
    for (int i = 0; i < registered_count; i++) {
        if (registered[i] == output)
            return;
    }
    if (registered_count < outputs_at_most) {
        registered[registered_count] = output;
        registered_count = registered_count + 1;
    }
}

// Only what is safe in a signal handler: unlink, then the signal again,
// now with its usual effect.
void discard_and_end(int signal_number)
{
    for (int i = 0; i < registered_count; i++) {
        if (registered[i]->temp_path[0] != '\0')
            unlink(registered[i]->temp_path);
    }
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// How many times a temporary name is drawn before giving up.
constexpr int temporary_names_tried = 100;

// The name a temporary file has in its folder: a dot, so that it is
// hidden, and six letters or digits, different for each.
constexpr const char* temporary_prefix = "/.pimport-";
constexpr int temporary_letters = 6;

mode_t mode_for_new_files()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Six letters or digits for a temporary name: from the clock, the
// process and the attempt, so that each attempt draws another.
void temporary_letters_into(char* out, int attempt)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long bits = static_cast<unsigned long long>(now.tv_nsec) ^
                              (static_cast<unsigned long long>(getpid()) << 32) ^
                              (static_cast<unsigned long long>(attempt) << 48);
    for (int i = 0; i < temporary_letters; i++) {
        bits = bits * 6364136223846793005ULL + 1442695040888963407ULL;
        out[i] = letters[(bits >> 33) % (sizeof letters - 1)];
    }
    out[temporary_letters] = '\0';
}

// A temporary file with no name in folder, read and write (the rejects
// are rewritten in place), or -1 with errno set. It is used only where
// /proc can give it a name at the end.
int open_unnamed(const std::string& folder)
{
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    char proc_path[64];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", fd);
    if (access(proc_path, F_OK) != 0) {
        close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// The file system has no O_TMPFILE (EOPNOTSUPP; EISDIR on kernels
// before it), or /proc cannot link it.
bool unnamed_refused(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the temporary file with no name a temporary name beside the
// target. Signals are blocked.
bool link_unnamed(OutputFile* output)
{
    char proc_path[64];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", output->temp_fd);
    std::string folder = output_folder_of(output->final_path);
    if (folder.size() + std::strlen(temporary_prefix) + temporary_letters >= sizeof output->temp_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    char name[sizeof output->temp_path];
    for (int i = 0; i < temporary_names_tried; i++) {
        int length = std::snprintf(name, sizeof name, "%s%s", folder.c_str(), temporary_prefix);
        temporary_letters_into(name + length, i);
        if (linkat(AT_FDCWD, proc_path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) {
            std::memcpy(output->temp_path, name, std::strlen(name) + 1);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

OutputOpened open_replaced(OutputFile* output, const OutputTarget& target)
{
    if (target.exists) {
        // A file that cannot be written is not replaced either.
        if (access(target.path.c_str(), W_OK) != 0)
            return output_failed;
        struct stat st;
        if (stat(target.path.c_str(), &st) != 0)
            return output_failed;
        output->keeps_owner = true;
        output->owner = st.st_uid;
        output->group = st.st_gid;
        output->mode = st.st_mode & 07777;
    } else {
        output->mode = mode_for_new_files();
    }
    output->final_path = target.path;
    std::string folder = output_folder_of(output->final_path);
    register_output(output);
    int fd = open_unnamed(folder);
    if (fd < 0 && !unnamed_refused(errno))
        return output_no_temporary;
    if (fd < 0) {
        std::string temp = folder + temporary_prefix + "XXXXXX";
        if (temp.size() >= sizeof output->temp_path) {
            errno = ENAMETOOLONG;
            return output_no_temporary;
        }
        std::memcpy(output->temp_path, temp.c_str(), temp.size() + 1);
        fd = mkostemp(output->temp_path, O_CLOEXEC);
        if (fd < 0) {
            output->temp_path[0] = '\0';
            return output_no_temporary;
        }
    }
    // The writer closes its own descriptor; this one stays to sync the file.
    int writer_fd = dup(fd);
    if (writer_fd < 0) {
        int saved = errno;
        close(fd);
        output_discard(output);
        errno = saved;
        return output_failed;
    }
    output->temp_fd = fd;
    text_writer_attach(&output->writer, writer_fd);
    return output_opened;
}

} // namespace

OutputOpened output_open(OutputFile* output, const char* shown, const OutputTarget& target)
{
    output->shown = shown;
    output->kind = target.kind;
    output->terminal = false;
    output->utf8 = false;
    output->temp_path[0] = '\0';
    output->temp_fd = -1;
    output->final_path.clear();
    output->keeps_owner = false;
    text_writer_attach(&output->writer, -1);
    int fd = -1;
    switch (target.kind) {
    case output_to_stream:
        // A descriptor of its own, so that closing the output leaves the
        // stream open for what follows (messages on standard error).
        fd = fcntl(target.stream, F_DUPFD_CLOEXEC, 0);
        break;
    case output_in_place:
        fd = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        break;
    case output_replaced:
        return open_replaced(output, target);
    }
    if (fd < 0)
        return output_failed;
    text_writer_attach(&output->writer, fd);
    output->terminal = console_is_terminal(fd);
    return output_opened;
}

void output_write(OutputFile* output, const char* bytes, size_t length)
{
    if (!output->terminal) {
        text_writer_write_stored(&output->writer, bytes, static_cast<int>(length));
        return;
    }
    char glyphs[3 * 1024];
    for (size_t done = 0; done < length;) {
        size_t count = length - done < sizeof glyphs / 3 ? length - done : sizeof glyphs / 3;
        // A UTF-8 character goes whole into one piece.
        for (int back = 0; output->utf8 && back < 3 && done + count < length && count > 1 &&
                           (static_cast<unsigned char>(bytes[done + count]) & 0xC0) == 0x80;
             back++)
            count--;
        size_t shown = output->utf8 ? console_utf8_entry_text_glyphs(bytes + done, count, glyphs)
                                    : console_entry_text_glyphs(bytes + done, count, glyphs);
        text_writer_write_stored(&output->writer, glyphs, static_cast<int>(shown));
        done += count;
    }
}

bool output_finish(OutputFile* output)
{
    if (!text_writer_close(&output->writer)) {
        errno = output->writer.error;
        return false;
    }
    if (output->kind != output_replaced)
        return true;
    if (fsync(output->temp_fd) != 0)
        return false;
    // Only the system's administrator may give a file away; anyone else
    // replaces a file of their own, or the new one stays theirs.
    if (output->keeps_owner && fchown(output->temp_fd, output->owner, output->group) != 0 && errno != EPERM)
        return false;
    return fchmod(output->temp_fd, output->mode) == 0;
}

bool output_put_in_place(OutputFile* output)
{
    if (output->kind != output_replaced)
        return true;
    sigset_t every, before;
    sigfillset(&every);
    sigprocmask(SIG_BLOCK, &every, &before);
    bool done = output->temp_path[0] != '\0' || link_unnamed(output);
    int saved = errno;
    int fd = output->temp_fd;
    output->temp_fd = -1;
    if (close(fd) != 0 && done) {
        done = false;
        saved = errno;
    }
    if (done && rename(output->temp_path, output->final_path.c_str()) != 0) {
        done = false;
        saved = errno;
    }
    if (done)
        output->temp_path[0] = '\0';
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved;
    return done;
}

void output_discard(OutputFile* output)
{
    text_writer_close(&output->writer);
    if (output->temp_fd >= 0)
        close(output->temp_fd);
    output->temp_fd = -1;
    if (output->temp_path[0] != '\0')
        unlink(output->temp_path);
    output->temp_path[0] = '\0';
}

void output_discard_on_signals()
{
    struct sigaction action = {};
    action.sa_handler = discard_and_end;
    sigfillset(&action.sa_mask);
    EndingSignals ending;
    ending_signals_list(&ending);
    for (int i = 0; i < ending.count; i++) {
        if (ending.signals[i].kind == ending_signal_crash)
            continue;
        int number = ending.signals[i].number;
        struct sigaction inherited;
        if (sigaction(number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
}
