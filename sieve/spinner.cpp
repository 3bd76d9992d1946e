#include "sieve/spinner.h"

#include <cstdio>
#include <unistd.h>

char spinner_state;

void advance_spinner()
{
    switch (spinner_state) {
    case '-':
        spinner_state = '\\';
        break;
    case '\\':
        spinner_state = '|';
        break;
    case '|':
        spinner_state = '/';
        break;
    default:
        spinner_state = '-';
        break;
    }
    // "\b%c" with the new mark. It runs once for every entry, so it goes
    // out as two plain bytes rather than through a format: on a terminal,
    // where standard output is unbuffered, in one write; otherwise into
    // the buffer byte by byte, which costs least.
    static const bool on_terminal = isatty(STDOUT_FILENO) != 0;
    if (on_terminal) {
        const char step[2] = {'\b', spinner_state};
        fwrite_unlocked(step, 1, sizeof step, stdout);
    } else {
        putchar_unlocked('\b');
        putchar_unlocked(spinner_state);
    }
}
