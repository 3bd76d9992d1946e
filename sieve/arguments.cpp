/*
 * Turns the first argument, if there is one, into two flags and a path.
 */
#include "sieve/arguments.h"

#include <cstring>

#include "platform/process.h"

namespace {

char default_path[] = "pithies.dat";

} // namespace

SieveArguments sieve_scan_arguments(int argc, char** argv)
{
    // With argc 1, argv[1] is null.
    if (argc < 2)
        return SieveArguments{false, false, default_path};
    char* first = argv[1];
    return SieveArguments{process_asks_help(first), std::strcmp(first, "--version") == 0, first};
}
