// A console with no terminal behind it, for tests that link it in place
// of the POSIX one: the operations of console/console.h act on a copy
// of the screen alone, keys come from a string the test sets, and the
// screen as it stood at the first wait for a key is kept to look at.
#pragma once

#include <string>

#include "console/model.h"

// Starts the console afresh: a screen of width x height blank cells with
// the cursor at (x, y), and keys the keys read_key will give, one byte
// each; then the end of input.
void model_console_start(int width, int height, int x, int y, const std::string& keys);

// The screen as it is now.
const ConsoleModel& model_console_screen();

// The screen as it stood when a key was first waited for (or looked
// for), with its cells marked as not yet painted; false when no key was
// waited for since the start.
bool model_console_waited();
ConsoleModel& model_console_waiting_screen();
