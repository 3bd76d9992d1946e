/*
 * Prints the import tool's fixed messages: the help and the version go to standard output as what
 * was asked for, the hint to standard error. The functions share no state and can be called in any
 * order. None of them ends the program or gives an exit status, so that is left to the caller.
 */
#include "import/help.h"

#include <cstdio>

#include "platform/version.h"

namespace {

// One string, joined from adjacent literals: each line needs its own \n, and a comma between two
// of them would not compile. The numbers are written out by hand and must change along with their
// constants: 64 KiB is fortune_look_ahead_size, 40x12, 255x255 and 80x24 are the sizes in
// import/fit.h, and the exit statuses 0, 1 and 2 are those of import/exit_codes.h. Of the encoding
// names only utf-8 and cp437 are listed, though encoding_from_name also takes utf8 and ibm437.
const char* const usage_text =
    "Usage: pimport [OPTION]... [FILE]...\n"
    "Turn collections of quotations into a data file for pithies, psieve and\n"
    "paudit: UTF-8 with every character kept, one entry per line, display\n"
    "lines joined by |, CR LF line ends, every entry fitting the screen.\n"
    "\n"
    "Each FILE is read in the fortune format (entries ended by a line that is\n"
    "the delimiter alone), or one entry a line when no line of its first\n"
    "64 KiB is the delimiter; a folder, as its files. With no FILE, or when\n"
    "FILE is -, standard input.\n"
    "\n"
    "  -o, --output=FILE     write the data file to FILE, replacing it only once\n"
    "                          every input is read and an entry written (default:\n"
    "                          standard output); FILE may also be an input, read\n"
    "                          as a data file, to add to it\n"
    "      --fortune         read every FILE in the fortune format\n"
    "      --lines           read every FILE one entry a line (blank lines\n"
    "                          skipped); a | in a line starts a new display line\n"
    "  -d, --delimiter=C     the delimiter of the fortune format (default: %)\n"
    "      --from=ENCODING   the character set of the input, by iconv name\n"
    "                          (default: UTF-8, or Windows-1252 for an entry that\n"
    "                          is not valid UTF-8)\n"
    "      --encoding=NAME   the data file's encoding: utf-8 (the default; it\n"
    "                          starts with the UTF-8 mark) or cp437 (code page\n"
    "                          437: a character it lacks becomes a look-alike\n"
    "                          or ?); a data file added to on standard output\n"
    "                          (>> FILE) keeps its own\n"
    "      --screen=WxH      the screen every entry must fit, from 40x12 to\n"
    "                          255x255 (default: 80x24)\n"
    "      --rejects=FILE    write the entries too large for the screen to FILE,\n"
    "                          as they were read, so that they import again: one\n"
    "                          a line if read so, else in the fortune format\n"
    "  -q, --quiet           print no summary\n"
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Paragraphs of prose are refilled to the width of the screen, and other\n"
    "lines too long for it are wrapped at word boundaries (Chinese and\n"
    "Japanese between characters), counting the columns a terminal gives each\n"
    "character; an entry that still has too many display lines or bytes for\n"
    "the screen is left out and counted. Give --screen the smallest terminal\n"
    "the data file is to be shown on.\n"
    "\n"
    "Exit status: 0 if every input was imported, 1 if an input could not be\n"
    "read, no entry was written or an output could not be written, 2 for a\n"
    "usage error, or when adding to a data file on standard output is refused.\n"
    "\n"
    "Examples: pimport -o quotes.dat /usr/share/games/fortunes/*\n"
    "          pimport -o quotes.dat quotes.dat more.txt    (add to it)\n"
    "          pithies quotes.dat\n";

} // namespace

void import_show_help()
{
    // fputs writes the text as it stands, so the % given as the default delimiter needs no
    // doubling, as it would in a printf format. It adds no line end either; the last literal
    // brings its own.
    std::fputs(usage_text, stdout);
}

void import_show_version()
{
    // Passes the command's name as the usage line spells it.
    version_write_line("pimport");
}

void import_show_hint()
{
    // Standard output may be carrying the data file, which goes there when no -o is given, so the
    // hint must stay out of it.
    std::fputs("Try 'pimport --help' for more information.\n", stderr);
}
