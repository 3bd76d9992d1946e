/*
 * Looks up the user for runs without privileges and readies files for it, by changing owners or
 * copying a program.
 */
#include "support/unprivileged.h"

#include <fstream>
#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

int hand_over(const char* path, const struct stat*, int, struct FTW*)
{
    UnprivilegedUser user = unprivileged_user();
    return lchown(path, user.uid, user.gid);
}

} // namespace

UnprivilegedUser unprivileged_user()
{
    const passwd* entry = getpwnam("nobody");
    if (entry == nullptr)
        return UnprivilegedUser{65534, 65534};
    return UnprivilegedUser{entry->pw_uid, entry->pw_gid};
}

void hand_to_run_user(const std::string& path)
{
    if (getuid() == 0)
        nftw(path.c_str(), hand_over, 16, FTW_PHYS);
}

std::string program_copy(const std::string& folder, const std::string& binary)
{
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    std::string name = binary.substr(binary.rfind('/') + 1);
    std::string copy = folder + "/" + name;
    std::ofstream(copy, std::ios::binary) << read_file(binary);
    chmod(copy.c_str(), 0755);
    // mkdtemp makes a folder only its owner can enter; another user needs search permission to
    // reach the copy.
    chmod(folder.c_str(), 0755);
    return copy;
}
