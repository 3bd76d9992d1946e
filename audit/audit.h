// The checking tool's main flow: the command line, the data file, and
// one pass over it that lists the oversized entries.
#pragma once

// Runs the checking tool and returns its exit code (audit_exit_checked);
// the help screen and the failures end the process directly, with their
// message written.
int audit_main(int argc, char** argv);
