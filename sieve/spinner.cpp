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
    std::printf("\b%c", spinner_state);
}
