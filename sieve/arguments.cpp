#include "sieve/arguments.h"

#include <cstring>

namespace {

char default_path[] = "pithies.dat";

} // namespace

SieveArguments sieve_scan_arguments(int argc, char** argv)
{
    if (argc < 2)
        return SieveArguments{false, false, default_path};
    char* first = argv[1];
    bool help = first[0] == '?' || (first[0] != '\0' && first[1] == '?') || std::strcmp(first, "--help") == 0;
    return SieveArguments{help, std::strcmp(first, "--version") == 0, first};
}
