// What a run of the import says at its end, on standard error.
#pragma once

#include "import/run.h"

// The summary: entries read, written, rejected as too large for the
// screen, longer than fortune_entry_cap as read (when any were), and in
// code page 437 characters shown as ?; where entries were left out
// without --rejects, a pointer to it.
void import_show_summary(const ImportRun& run);

// Why a run wrote no entry, which makes it fail, and what may help:
// "no entry written: 1 read, 1 too large for 80x24 (try --lines or
// --screen=WxH)".
void import_say_nothing_written(const ImportRun& run);

// For a run that wrote entries but could not read an input: which files
// it would have replaced and left as they were, or did not make.
void import_say_left_as_they_were(const ImportRun& run);
