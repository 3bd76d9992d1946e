/*
 * Answers four yes-or-no questions from isatty, the locale, TERM and NO_COLOR. Each public
 * function returns its stored answer or, on the first call, runs its probe and files the result
 * through remember. Nothing resets an answer, so a later setenv or dup2 goes unseen.
 */
#include "console/environment.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

// An answer worked out on first use. Plain flags rather than function
// statics, whose guarded start would pull in the C++ runtime library.
struct Answer {
    // False at the start, since static objects are zeroed before any code runs.
    bool known;
    bool value;
};

Answer stdout_terminal;
Answer locale_utf8;
Answer term_usable;
Answer colors;

bool locale_says_utf8()
{
    // nl_langinfo reports on the locale in force, so the environment's must be set first.
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // Leaves LC_CTYPE at "C", whatever it was before the call.
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

bool term_places_cursor()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool colors_allowed()
{
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || *no_color == '\0';
}

bool remember(Answer* answer, bool value)
{
    *answer = Answer{true, value};
    return value;
}

} // namespace

bool console_stdout_is_terminal()
{
    return stdout_terminal.known ? stdout_terminal.value : remember(&stdout_terminal, isatty(STDOUT_FILENO) != 0);
}

bool console_locale_is_utf8()
{
    return locale_utf8.known ? locale_utf8.value : remember(&locale_utf8, locale_says_utf8());
}

bool console_term_places_cursor()
{
    return term_usable.known ? term_usable.value : remember(&term_usable, term_places_cursor());
}

bool console_colors_allowed()
{
    return colors.known ? colors.value : remember(&colors, colors_allowed());
}
