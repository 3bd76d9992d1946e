/*
 * Carries the run's messages to standard error and its failures to the exit: a write error noted
 * in an output's writer ends the process here, once the data file, and the rejects if open, have
 * been discarded.
 */
#include "import/run.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "import/exit_codes.h"

namespace {

void say_list(const char* format, va_list list)
{
    std::fputs("pimport: ", stderr);
    std::vfprintf(stderr, format, list);
    std::fputc('\n', stderr);
}

} // namespace

void import_say(const char* format, ...)
{
    va_list list;
    va_start(list, format);
    say_list(format, list);
    va_end(list);
}

void import_fail(ImportRun* run, const char* format, ...)
{
    output_discard(&run->output);
    if (run->rejects_open)
        output_discard(&run->rejects);
    va_list list;
    va_start(list, format);
    say_list(format, list);
    va_end(list);
    std::exit(import_exit_failed);
}

void import_check_written(ImportRun* run, const OutputFile* file)
{
    // The cause comes from the writer, not from errno, which later calls may have changed.
    if (file->writer.failed)
        import_fail(run, "%s: write error: %s", file->shown.c_str(), std::strerror(file->writer.error));
}
