// Running a program as a user without privileges, for the tests whose
// fault shows only where permissions count: the tests run as root in CI,
// and root reads, writes and lists whatever it likes.
#pragma once

#include <string>
#include <sys/types.h>

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

// The user nobody (65534 where the system has no such entry).
UnprivilegedUser unprivileged_user();

// Makes path, and everything in it when it is a folder, belong to the
// user that a run with RunOptions::unprivileged runs as: nobody when the
// tests run as root, else the tests' own user already. Symbolic links
// are changed themselves, not followed.
void hand_to_run_user(const std::string& path);

// A copy of the program at binary in folder, executable by every user,
// for a run as nobody where the build tree is out of its reach. Returns
// its path.
std::string program_copy(const std::string& folder, const std::string& binary);
