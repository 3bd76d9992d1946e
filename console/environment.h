// What the process's surroundings say about the terminal it writes to:
// whether standard output is one, the locale's character set, the
// terminal's type and whether colours are wanted. Each answer is worked
// out once, when first asked, and holds for the rest of the process.
// For the console's own use; the programs ask the console's operations.
#pragma once

// Whether standard output is a terminal.
bool console_stdout_is_terminal();

// Whether the locale's character set (from LC_ALL, LC_CTYPE or LANG)
// is UTF-8.
bool console_locale_is_utf8();

// Whether TERM names a terminal that can place its cursor: set, not
// empty, and not "dumb".
bool console_term_places_cursor();

// Whether the user lets programs colour their output: NO_COLOR is unset
// or empty.
bool console_colors_allowed();
