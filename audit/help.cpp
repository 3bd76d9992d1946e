/*
 * Writes the help screen or the version line and ends the process there, so control never comes
 * back to the caller.
 */
#include "audit/help.h"

#include <cstdio>
#include <cstdlib>

#include "audit/exit_codes.h"
#include "console/console.h"
#include "platform/process.h"
#include "platform/version.h"

namespace {

// A printf format: its one %s and two %2d must match, in order, the version, width and height that
// audit_show_help passes.
const char* const help_text =
    "PAUDIT %s  Lists the sayings of a PITHIES file that do not fit the screen\n"
    "        Checks PITHIES files for lines that are too long to display in a\n"
    "        window.  Maximum line length depends on your current video mode; if\n"
    "        you run PAUDIT while in 132 column mode, each line will be checked\n"
    "        for a max length of 132 less some padding for the window itself.\n"
    "\n"
    " Usage: PAUDIT <path to PITHIES.DAT>\n"
    "        Or move PITHIES.DAT to the current directory.\n"
    "\n"
    "        Current screen is:  %2d columns wide, %2d lines high\n"
    "\n";

} // namespace

void audit_show_help()
{
    ScreenSize screen = screen_size();
    std::printf(help_text, pithies_version, screen.width, screen.height);
    std::exit(audit_exit_refused);
}

void audit_show_version()
{
    version_write_line("paudit");
    // Has to come before the exit, so that a version line that could not be written does not end
    // as success.
    process_check_standard_output("paudit", audit_exit_refused);
    std::exit(audit_exit_checked);
}
