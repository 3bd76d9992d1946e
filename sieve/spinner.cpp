#include "sieve/spinner.h"

#include <cstdio>
#include <unistd.h>

#include "platform/clock.h"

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

// On a terminal the clock is looked at once in this many steps (or in
// each run of steps made at once), which costs nothing beside a step,
// and still often enough when entries are long and steps slow.
constexpr int steps_between_clock_looks = 16;
constexpr int64_t paint_interval_ms = 1000 / spinner_paints_per_second;

// "\b%c" with the mark, in one write: standard output is unbuffered on
// a terminal.
void paint(Spinner* spinner, int64_t now)
{
    const char step[2] = {'\b', spinner->state};
    fwrite_unlocked(step, 1, sizeof step, stdout);
    spinner->shown = spinner->state;
    spinner->painted_at = now;
}

// After steps steps on a terminal: the first mark is painted at once,
// later ones once a paint interval has passed, when the mark is another
// than the one shown.
void show_on_terminal(Spinner* spinner, int steps)
{
    if (spinner->shown == 0) {
        paint(spinner, clock_monotonic_ms());
        spinner->steps_to_clock = steps_between_clock_looks;
        return;
    }
    spinner->steps_to_clock -= steps;
    if (spinner->steps_to_clock > 0)
        return;
    spinner->steps_to_clock = steps_between_clock_looks;
    int64_t now = clock_monotonic_ms();
    if (spinner->state != spinner->shown && now - spinner->painted_at >= paint_interval_ms)
        paint(spinner, now);
}

} // namespace

void spinner_start(Spinner* spinner)
{
    spinner->state = 0;
    spinner->on_terminal = isatty(STDOUT_FILENO) != 0;
    spinner->shown = 0;
    spinner->steps_to_clock = 0;
    spinner->painted_at = 0;
}

void advance_spinner(Spinner* spinner)
{
    char mark = marks[next_mark(spinner->state)];
    spinner->state = mark;
    if (spinner->on_terminal) {
        show_on_terminal(spinner, 1);
        return;
    }
    // "\b%c" with the new mark. It runs once for every entry, so it goes
    // into the buffer as two plain bytes rather than through a format.
    putchar_unlocked('\b');
    putchar_unlocked(mark);
}

void advance_spinner_by(Spinner* spinner, int steps)
{
    if (steps <= 0)
        return;
    if (spinner->on_terminal) {
        spinner->state = marks[(next_mark(spinner->state) + steps - 1) % 4];
        show_on_terminal(spinner, steps);
        return;
    }
    // Redirected, the bytes of every step go into the buffer many steps
    // at a time, copied from the pattern at the mark that comes next.
    while (steps > 0) {
        int first = next_mark(spinner->state);
        int now = steps < steps_at_once ? steps : steps_at_once;
        fwrite_unlocked(step_pattern.bytes + 2 * first, 1, static_cast<size_t>(2 * now), stdout);
        spinner->state = marks[(first + now - 1) % 4];
        steps -= now;
    }
}

void spinner_finish(Spinner* spinner)
{
    if (spinner->on_terminal && spinner->shown != spinner->state)
        paint(spinner, clock_monotonic_ms());
}
