// What one run of the import tool works with, and what every part of
// the run shares: its messages and the way it fails.
#pragma once

#include <sys/types.h>
#include <vector>

#include "import/arguments.h"
#include "import/charset.h"
#include "import/convert.h"
#include "import/fortune.h"
#include "import/output.h"
#include "import/recode.h"

// What the summary counts, over every input.
struct ImportTotals {
    long long read;       // entries read: written or rejected
    long long written;
    long long rejected;   // too large for the screen
    long long no_form;    // characters of the entries written that became ?
};

// An input read already, so that one named twice, or under two names,
// is read once.
struct ImportFileIdentity {
    dev_t device;
    ino_t inode;
};

// All that one run of the import tool works with. import_main owns it
// and hands it down.
struct ImportRun {
    ImportArguments arguments;
    Charsets charsets;            // the entries read, and written in code page 437
    Recoder recoder;              // with --from: each input turned into UTF-8
    OutputFile output;            // the data file
    OutputFile rejects;           // with --rejects
    bool rejects_open;
    char last_reject_byte;        // the last one written of the reject in progress; '\0' between rejects
    FortuneReader reader;         // the input being read
    FortuneEntry entry;           // its entry in hand
    ConvertedEntry converted;     // that entry as a data file's entry
    ImportTotals totals;
    std::vector<ImportFileIdentity> files_read;
};

// "pimport: ", the message and a line end, on standard error.
__attribute__((format(printf, 1, 2))) void import_say(const char* format, ...);

// A failure part-way: the outputs are left as they were, the message is
// said, and the process ends with import_exit_failed.
[[noreturn]] __attribute__((format(printf, 2, 3))) void import_fail(ImportRun* run, const char* format, ...);

// Fails the run with a write error when a write to file, one of the
// run's outputs, has failed.
void import_check_written(ImportRun* run, const OutputFile* file);
