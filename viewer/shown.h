// What became of an entry once it was shown, for the walk to decide
// whether it goes on.
#pragma once

enum ShownOutcome {
    shown_next,          // a key was taken, or none was asked for: go on
    shown_quit,          // Q or q at the text prompt
    shown_input_ended,   // standard input ended while a key was awaited
};
