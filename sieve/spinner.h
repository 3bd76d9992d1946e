// The spinning progress mark: one step for each entry sorted.
#pragma once

// Moves *spinner_state, the mark shown last (0 before the first step),
// on to the next mark (- \ | / and round again, starting with -) and
// writes a backspace and the new mark to standard output, so that it
// takes the place of the one before.
void advance_spinner(char* spinner_state);

// The same as advance_spinner steps times, in fewer calls where standard
// output is not a terminal.
void advance_spinner_by(char* spinner_state, int steps);
