// The process around a program: its standard streams and its own path.
#pragma once

#include <cstddef>

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later takes a standard stream's place.
// A closed standard output stays one that takes nothing: the first
// write to it fails with EBADF ("Bad file descriptor"), as a write to
// the closed descriptor would, and so does the check of it at the end
// of a run that wrote to it. Then makes standard output unbuffered on a
// terminal and fully buffered otherwise. Call first thing in main.
void process_prepare_standard_streams();

// Writes out what standard output holds. When that fails, or a write to
// it has failed before, ends the process with failure_code after
// "<program>: standard output: <reason>" on standard error: the one
// message that goes there, since standard output is what failed. A
// caller that has just seen a write fail calls it at once, so that the
// reason is that write's. Returns when everything written so far has
// gone out.
void process_check_standard_output(const char* program, int failure_code);

// Writes length bytes straight to standard output, after what stdio
// holds, for a program that puts much output together itself: one
// write for the lot where the system takes it. A failure ends the
// process as process_check_standard_output does, with that write's
// reason.
void process_write_standard_output(const char* program, int failure_code, const char* bytes, size_t length);

// Copies the program's own full path into out: the target of
// /proc/self/exe, or argv0 when that cannot be read. The copy is cut
// short, NUL-terminated, if it does not fit.
void process_own_path(const char* argv0, char* out, size_t size);

// The value of the environment variable name, or nullptr when it is not
// set.
const char* process_environment(const char* name);
