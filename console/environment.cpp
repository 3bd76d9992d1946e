#include "console/environment.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

bool locale_says_utf8()
{
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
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

} // namespace

bool console_stdout_is_terminal()
{
    static const bool terminal = isatty(STDOUT_FILENO) != 0;
    return terminal;
}

bool console_locale_is_utf8()
{
    static const bool utf8 = locale_says_utf8();
    return utf8;
}

bool console_term_places_cursor()
{
    static const bool places = term_places_cursor();
    return places;
}

bool console_colors_allowed()
{
    static const bool allowed = colors_allowed();
    return allowed;
}
