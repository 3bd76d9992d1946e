#include "import/output.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

mode_t mode_for_new_files()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The folder a path lies in: everything before its last /.
std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string output_destination(const char* path)
{
    char* real = realpath(path, nullptr);
    if (real != nullptr) {
        std::string found = real;
        std::free(real);
        return found;
    }
    std::string given = path;
    size_t slash = given.rfind('/');
    real = realpath(folder_of(given).c_str(), nullptr);
    if (real == nullptr)
        return given;
    std::string found = std::string(real) + "/" + given.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(real);
    return found;
}

OutputOpened output_open(OutputFile* output, const char* path)
{
    output->shown = path == nullptr ? "standard output" : path;
    output->temp_path[0] = '\0';
    output->temp_fd = -1;
    output->final_path.clear();
    output->keeps_owner = false;
    text_writer_attach(&output->writer, -1);
    if (path == nullptr) {
        text_writer_attach(&output->writer, STDOUT_FILENO);
        return output_opened;
    }
    struct stat st;
    bool exists = stat(path, &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return output_failed;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return output_failed;
        text_writer_attach(&output->writer, fd);
        return output_opened;
    }
    // A file that cannot be written is not replaced either.
    if (exists && access(path, W_OK) != 0)
        return output_failed;
    if (exists) {
        char* real = realpath(path, nullptr);
        if (real == nullptr)
            return output_failed;
        output->final_path = real;
        std::free(real);
        output->keeps_owner = true;
        output->owner = st.st_uid;
        output->group = st.st_gid;
    } else {
        output->final_path = path;
    }
    output->mode = exists ? (st.st_mode & 07777) : mode_for_new_files();
    std::string temp = folder_of(output->final_path) + "/.pimport-XXXXXX";
    if (temp.size() >= sizeof output->temp_path) {
        errno = ENAMETOOLONG;
        return output_no_temporary;
    }
    std::memcpy(output->temp_path, temp.c_str(), temp.size() + 1);
    register_output(output);
    int fd = mkostemp(output->temp_path, O_CLOEXEC);
    if (fd < 0) {
        output->temp_path[0] = '\0';
        return output_no_temporary;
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

bool output_commit(OutputFile* output)
{
    if (!text_writer_close(&output->writer)) {
        errno = output->writer.error;
        return false;
    }
    if (output->temp_path[0] == '\0')
        return true;
    if (fsync(output->temp_fd) != 0)
        return false;
    // Only the system's administrator may give a file away; anyone else
    // replaces a file of their own, or the new one stays theirs.
    if (output->keeps_owner && fchown(output->temp_fd, output->owner, output->group) != 0 && errno != EPERM)
        return false;
    if (fchmod(output->temp_fd, output->mode) != 0)
        return false;
    int fd = output->temp_fd;
    output->temp_fd = -1;
    if (close(fd) != 0 || rename(output->temp_path, output->final_path.c_str()) != 0)
        return false;
    output->temp_path[0] = '\0';
    return true;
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
        if (ending.signals[i].kind == ending_signal_request)
            sigaction(ending.signals[i].number, &action, nullptr);
    }
}
