#include "sieve/spinner.h"

#include <cstdio>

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
    // out as two plain bytes rather than through a format.
    putchar_unlocked('\b');
    putchar_unlocked(spinner_state);
}
