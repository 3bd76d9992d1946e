#include "import/target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

// Symbolic links followed at most, as the system follows them.
constexpr int links_at_most = 40;

std::string last_component(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The place a name where nothing is puts a file: the name itself, or,
// for a symbolic link that points where nothing is yet, the end of its
// chain of links, as an open with O_CREAT would make it.
bool follow_dangling_links(std::string* name)
{
    for (int hops = 0; hops <= links_at_most; hops++) {
        struct stat st;
        if (lstat(name->c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;   // made meanwhile: replaced as it is
        char target[PATH_MAX];
        ssize_t length = readlink(name->c_str(), target, sizeof target - 1);
        if (length < 0)
            return false;
        target[length] = '\0';
        *name = target[0] == '/' ? std::string(target) : output_folder_of(*name) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

// A place where nothing is, in its folder's real path.
std::string place_in_real_folder(const std::string& name)
{
    char* real = realpath(output_folder_of(name).c_str(), nullptr);
    if (real == nullptr)
        return name;
    std::string place = std::string(real) + "/" + last_component(name);
    std::free(real);
    return place;
}

// Something is there: the target keeps what it is.
void take_identity(OutputTarget* target, const struct stat& st)
{
    target->exists = true;
    target->device = st.st_dev;
    target->inode = st.st_ino;
    target->type = st.st_mode & S_IFMT;
}

} // namespace

std::string output_folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool output_resolve(const char* path, OutputTarget* target)
{
    *target = OutputTarget{output_to_stream, STDOUT_FILENO, false, 0, 0, 0, std::string(), std::string()};
    struct stat st;
    if (path == nullptr) {
        if (fstat(STDOUT_FILENO, &st) == 0)
            take_identity(target, st);
        return true;
    }
    if (stat(path, &st) != 0) {
        if (errno != ENOENT)
            return false;
        std::string place = path;
        if (!follow_dangling_links(&place))
            return false;
        target->kind = output_replaced;
        target->path = place;
        target->new_place = place_in_real_folder(place);
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    take_identity(target, st);
    for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open_one;
        if (fstat(stream, &open_one) == 0 && same_file(open_one, st)) {
            target->stream = stream;
            return true;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        target->kind = output_in_place;
        target->path = path;
        return true;
    }
    char* real = realpath(path, nullptr);
    if (real == nullptr)
        return false;
    target->kind = output_replaced;
    target->path = real;
    std::free(real);
    return true;
}

bool output_same_file(const OutputTarget& a, const OutputTarget& b)
{
    if (a.exists != b.exists)
        return false;
    if (!a.exists)
        return a.new_place == b.new_place;
    return a.device == b.device && a.inode == b.inode && a.type != S_IFCHR;
}

bool output_writes(const OutputTarget& target, dev_t device, ino_t inode)
{
    return target.exists && target.device == device && target.inode == inode;
}
