// The viewer's main flow: options, today's weekday, the data file, and
// one random entry or every entry in turn.
#pragma once

// Runs the viewer and returns its exit code (viewer_exit_shown); the
// help screen and the failures end the process directly, with their
// message written.
int viewer_main(int argc, char** argv);
