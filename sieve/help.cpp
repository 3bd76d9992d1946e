/*
 * Prints the help screen or the version and ends the process from inside the call, so the caller's
 * sort never starts.
 */
#include "sieve/help.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/version.h"
#include "sieve/exit_codes.h"

void sieve_show_help()
{
    std::printf(
        "    PSIEVE %s  Sorts a data file by what fits the screen\n"
        "            Separates the good and bad pithies in a PITHIES data file.\n"
        "            Good ones (those formatted properly to fit on the current\n"
        "            screen) are placed in PITHIES.OK, and bad ones are left in\n"
        "            PITHIES.BAD.\n"
        "\n"
        "            Run as PSIEVE <filename>, or just PSIEVE if PITHIES.DAT is\n"
        "            in the current directory.\n",
        pithies_version);
    std::exit(sieve_exit_refused);
}

void sieve_show_version()
{
    version_write_line("psieve");
    // Has to stand before std::exit, which never returns; it is handed 255, not the 0 of a normal
    // end.
    process_check_standard_output("psieve", sieve_exit_refused);
    std::exit(sieve_exit_sorted);
}
