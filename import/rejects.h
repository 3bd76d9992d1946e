// The entries too large for the screen, written to the rejects so that
// importing them again gives them back: one entry a line while every
// input that had a reject was read one entry a line (so that a line
// starting with the delimiter twice stays text), the fortune format
// otherwise.
#pragma once

#include <string>

#include "import/run.h"

// Writes raw, the next piece of a rejected entry as run's reader read
// it, to the rejects when they are open; ends tells the entry's last
// piece. The first reject of an input read one entry a line, after
// rejects in that form, keeps the form; the first of an input in the
// fortune format turns the rejects written so far into that format
// (the rejects must then be a file of the import's own), and from then
// on an entry read one entry a line has each of its | written as a line
// break. A write that fails ends the run (import_fail).
void import_write_reject(ImportRun* run, const std::string& raw, bool ends);

// Rewrites what fd holds, entries one a line, each line ended by LF, as
// the fortune format in place: each | becomes a line break, and a line
// of the delimiter alone follows each entry. Leaves fd at the new end.
// False, with errno set, when a read or a write fails.
bool rejects_rewrite_as_fortune(int fd, char delimiter);
