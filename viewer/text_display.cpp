#include "viewer/text_display.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const version = "2.2";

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

void show_entry_text(const char* day_name, const char* entry)
{
    std::printf("\n%s's Thought...\n\n", day_name);
    // The entry goes out in a few large writes, not a byte at a time,
    // since standard output is unbuffered on a terminal.
    char chunk[256];
    size_t used = 0;
    for (const char* p = entry; *p != '\0'; p++) {
        chunk[used++] = *p == '|' ? '\n' : *p;
        if (used == sizeof chunk) {
            std::fwrite(chunk, 1, used, stdout);
            used = 0;
        }
    }
    chunk[used++] = '\n';
    std::fwrite(chunk, 1, used, stdout);
}

void show_help()
{
    std::printf(help_text, version);
    std::exit(0);
}
