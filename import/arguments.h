// The import tool's command line, read the GNU way (getopt_long): options
// and files in any order, -- ends the options, - is standard input.
#pragma once

#include <cstddef>

#include "import/encoding.h"
#include "import/fortune.h"

struct ImportArguments {
    const char* output_path;    // -o, --output; null: standard output
    const char* rejects_path;   // --rejects; null: rejected entries are only counted
    const char* from;           // --from; null: UTF-8, entry by entry Windows-1252 where it is not
    Encoding encoding;          // --encoding; UTF-8
    bool encoding_given;        // --encoding was given
    char delimiter;             // -d, --delimiter; '%'
    FortuneReading reading;     // --lines, --fortune (the later one given); neither: as each input shows
    bool quiet;                 // -q, --quiet: no summary
    int width;                  // --screen=WxH
    int height;
    char** files;               // the files to read; none: standard input
    int file_count;
};

enum ImportArgumentsResult {
    import_arguments_run,
    import_arguments_help,      // --help
    import_arguments_version,   // --version
    import_arguments_wrong,     // a usage error, described in the message
};

// Longest message a usage error leaves.
constexpr size_t import_arguments_message_size = 512;

// Reads argv into arguments. A usage error leaves its message (without
// the program's name or a line end) in message. May reorder argv, as
// getopt_long does.
ImportArgumentsResult import_scan_arguments(int argc, char** argv, ImportArguments* arguments,
                                            char (&message)[import_arguments_message_size]);
