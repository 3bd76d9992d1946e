// The spinning progress mark: one step for each entry sorted.
#pragma once

#include <cstdint>

// The mark and how it is shown. Redirected, every step is written as
// it is made. On a terminal the screen shows only the latest mark, so
// it is painted at most spinner_paints_per_second times a second, each
// time the mark of the entries counted so far.
struct Spinner {
    char state;           // the mark of the steps made; 0 before the first
    bool on_terminal;     // standard output is a terminal
    char shown;           // the mark last painted there; 0 before the first
    int steps_to_clock;   // steps left before the clock is looked at again
    int64_t painted_at;   // when the mark was painted last, in milliseconds
};

constexpr int spinner_paints_per_second = 30;

// Looks once whether standard output is a terminal; no mark is shown
// yet.
void spinner_start(Spinner* spinner);

// Moves the mark on to the next one (- \ | / and round again, starting
// with -, and with - after an unknown mark). Redirected, it writes a
// backspace and the new mark to standard output, so that it takes the
// place of the one before; on a terminal it paints the new mark so,
// when it is the first or when enough time has passed since the last
// paint.
void advance_spinner(Spinner* spinner);

// The same as advance_spinner steps times, in fewer calls.
void advance_spinner_by(Spinner* spinner, int steps);

// Paints the mark of all the steps made, where a terminal shows an
// earlier one; before what follows the mark is written.
void spinner_finish(Spinner* spinner);
