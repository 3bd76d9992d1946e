#include "sieve/spinner.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr char marks[4] = {'-', '\\', '|', '/'};

// Where in marks the step after the mark shown goes: the one after it,
// or the first when no mark (or an unknown one) is shown.
int next_mark(char shown)
{
    switch (shown) {
    case '-':
        return 1;
    case '\\':
        return 2;
    case '|':
        return 3;
    default:
        return 0;
    }
}

bool on_terminal()
{
    static const bool is_terminal = isatty(STDOUT_FILENO) != 0;
    return is_terminal;
}

// Steps written by one fwrite in advance_spinner_by.
constexpr int steps_at_once = 128;

// The steps "\b-\b\\\b|\b/" over and over, long enough that any run of
// steps_at_once steps starting at any mark lies in it.
struct StepPattern {
    char bytes[2 * (steps_at_once + 4)];
};

constexpr StepPattern make_step_pattern()
{
    StepPattern pattern = {};
    for (int i = 0; i < steps_at_once + 4; i++) {
        pattern.bytes[2 * i] = '\b';
        pattern.bytes[2 * i + 1] = marks[i % 4];
    }
    return pattern;
}

constexpr StepPattern step_pattern = make_step_pattern();

} // namespace

void advance_spinner(char* spinner_state)
{
    char mark = marks[next_mark(*spinner_state)];
    *spinner_state = mark;
    // "\b%c" with the new mark. It runs once for every entry, so it goes
    // out as two plain bytes rather than through a format: on a terminal,
    // where standard output is unbuffered, in one write; otherwise into
    // the buffer byte by byte, which costs least.
    if (on_terminal()) {
        const char step[2] = {'\b', mark};
        fwrite_unlocked(step, 1, sizeof step, stdout);
    } else {
        putchar_unlocked('\b');
        putchar_unlocked(mark);
    }
}

void advance_spinner_by(char* spinner_state, int steps)
{
    // A terminal sees every step as it is made.
    if (on_terminal()) {
        for (int i = 0; i < steps; i++)
            advance_spinner(spinner_state);
        return;
    }
    // Otherwise the same bytes go into the buffer many steps at a time,
    // copied from the pattern at the mark that comes next.
    while (steps > 0) {
        int first = next_mark(*spinner_state);
        int now = steps < steps_at_once ? steps : steps_at_once;
        fwrite_unlocked(step_pattern.bytes + 2 * first, 1, static_cast<size_t>(2 * now), stdout);
        *spinner_state = marks[(first + now - 1) % 4];
        steps -= now;
    }
}
