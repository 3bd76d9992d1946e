#include "console/environment.h"

#include <clocale>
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
