#include "sieve/arguments.h"

#include <cstdio>
#include <cstdlib>

#include "sieve/exit_codes.h"

namespace {

char default_path[] = "pithies.dat";

} // namespace

SieveArguments scan_arguments(int argc, char** argv)
{
    if (argc < 2)
        return SieveArguments{false, default_path};
    char* first = argv[1];
    bool help = first[0] == '?' || (first[0] != '\0' && first[1] == '?');
    return SieveArguments{help, first};
}

void show_help()
{
    std::printf(
        "    PSIEVE  Sorts a data file by what fits the screen\n"
        "            Separates the good and bad pithies in a PITHIES data file.\n"
        "            Good ones (those formatted properly to fit on the current\n"
        "            screen) are placed in PITHIES.OK, and bad ones are left in\n"
        "            PITHIES.BAD.\n"
        "\n"
        "            Run as PSIEVE <filename>, or just PSIEVE if PITHIES.DAT is\n"
        "            in the current directory.\n");
    std::exit(exit_refused);
}
