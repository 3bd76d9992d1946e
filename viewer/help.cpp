/*
 * Prints the help screen or the version and ends the process, so neither function returns to its
 * caller.
 */
#include "viewer/help.h"

#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "platform/version.h"
#include "viewer/exit_codes.h"

namespace {

// Used as a printf format: its one %s takes the version, and a literal percent sign added here
// must be doubled.
const char* const help_text =
    "   \n"
    "   PITHIES.EXE %s  Shows a saying from a file, chosen at random\n"
    "\n"
    "   Options:\n"
    "            /Text   Display saying in text mode, no window\n"
    "                    Note: requires no keypress to continue\n"
    "\n"
    "              /C#   Use colorset #, where # is 1 to 7.\n"
    "\n"
    "               /A   Display all pithies sequentially\n"
    "\n"
    "       <filespec>   Specify alternate \"pithies\" file\n"
    "                    Default is PITHIES.DAT in same dir as .EXE file\n"
    "\n"
    "          ? or /?   Display this help screen\n";

} // namespace

void viewer_show_help()
{
    std::printf(help_text, pithies_version);
    // Checked before the exit, so that output that could not be written does not end with
    // viewer_exit_shown.
    process_check_standard_output("pithies", viewer_exit_cannot_show);
    std::exit(viewer_exit_shown);
}

void viewer_show_version()
{
    version_write_line("pithies");
    process_check_standard_output("pithies", viewer_exit_cannot_show);
    std::exit(viewer_exit_shown);
}
