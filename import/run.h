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
    long long read;       // entries read: written, rejected or oversized
    long long written;
    long long rejected;   // too large for the screen
    long long oversized;  // longer than fortune_entry_cap bytes as read: rejected unseen
    long long no_form;    // characters of the entries written that became ? (code page 437 only)
    int unreadable;       // inputs that could not be opened (files of a folder among them)
    int binary;           // inputs skipped as binary
};

// How the rejects written so far are laid out (rejects.h).
enum RejectsForm {
    rejects_undecided,    // none written yet
    rejects_one_a_line,   // each entry a line of its own, as read
    rejects_fortune,      // each entry followed by a delimiter line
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
    // The data file's encoding: as the arguments say, or that of the
    // data file standard output adds to.
    Encoding encoding;
    bool mark_due;                // the UTF-8 mark is still to go before the first entry
    Charsets charsets;            // the entries read, and written in the data file's encoding
    Recoder recoder;              // with --from: each input turned into UTF-8
    OutputFile output;            // the data file
    OutputTarget output_target;   // where it goes
    OutputFile rejects;           // with --rejects
    OutputTarget rejects_target;
    bool rejects_open;
    RejectsForm rejects_form;
    bool reject_started;          // a reject is part-way written
    char last_reject_byte;        // the last one written of the reject in progress; '\0' between rejects
    // Every input is read one entry a line, as the command line tells:
    // --lines, or each input is the data file itself.
    bool every_input_one_a_line;
    Recoder data_file_recoder;    // an input that is the data file, from code page 437
    bool data_file_recoder_open;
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
