/*
 * Turns the import's command line into an ImportArguments and a verdict: run, show help or
 * version, or reject. The scan starts from defaults, lets getopt_long walk argv, and hands values
 * that must have a certain form to small readers that refuse anything else. The first bad option
 * or value ends the scan with its text in message; nothing is printed and no file is opened. Since
 * getopt_long keeps its place in globals (optind, optarg, optopt), only one scan may run at a
 * time.
 */
#include "import/arguments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <initializer_list>

#include "import/fit.h"

namespace {

// Numbered from 256, above any character code, so that no value can be mistaken for a short
// option's letter or for the ':' and '?' that getopt_long returns on errors.
enum LongOnly {
    option_lines = 256,
    option_fortune,
    option_from,
    option_encoding,
    option_screen,
    option_rejects,
    option_help,
    option_version,
};

// With a null flag in each row, getopt_long returns the last column: --output and -o both arrive
// as 'o' and share one case. The row of zeros ends the table and must stay last.
const struct option long_options[] = {
    {"output", required_argument, nullptr, 'o'},
    {"lines", no_argument, nullptr, option_lines},
    {"fortune", no_argument, nullptr, option_fortune},
    {"delimiter", required_argument, nullptr, 'd'},
    {"from", required_argument, nullptr, option_from},
    {"encoding", required_argument, nullptr, option_encoding},
    {"screen", required_argument, nullptr, option_screen},
    {"rejects", required_argument, nullptr, option_rejects},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, option_help},
    {"version", no_argument, nullptr, option_version},
    {nullptr, 0, nullptr, 0},
};

// The leading colon has a missing argument reported as ':' rather than '?', which lets the scan
// word the two errors differently.
const char* const short_options = ":o:d:q";

// A number from min to max, all of text up to stop.
bool read_number(const char* text, const char* stop, int min, int max, int* out)
{
    // At most three characters keeps value at 999 or less, so the sum below cannot overflow.
    // Leading zeros count: 080 reads as 80, but 0080 is refused.
    if (text == stop || stop - text > 3)
        return false;
    int value = 0;
    for (const char* p = text; p < stop; p++) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
    }
    if (value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Splits at the first x: 80x25 is read as 80 and 25, while 80x25x2 fails because the second x is
// no digit. If the height is bad, width may already have been written.
bool read_screen(const char* text, int* width, int* height)
{
    const char* x = std::strpbrk(text, "xX");
    return x != nullptr && read_number(text, x, fit_min_width, fit_max_size, width) &&
           read_number(x + 1, x + std::strlen(x), fit_min_height, fit_max_size, height);
}

// The delimiter stands alone on a line of the input, so it must be one
// character that can: printable ASCII, not a blank.
bool read_delimiter(const char* text, char* delimiter)
{
    // An empty text fails the first test, so text[1] is not read past its end. A byte above 0x7E
    // is refused whether char is signed (negative, thus below the blank) or not.
    if (text[0] <= ' ' || text[0] > '~' || text[1] != '\0')
        return false;
    *delimiter = text[0];
    return true;
}

// An iconv name: a character set, maybe followed by suffixes after a
// / (//TRANSLIT). Without one before the first /, the C library would
// take the locale's character set instead.
bool names_a_character_set(const char* text)
{
    return text[0] != '\0' && text[0] != '/';
}

// The option getopt_long has just passed over, as the user wrote it,
// for a message about it.
const char* option_text(char** argv, int next)
{
    return argv[next - 1];
}

bool is_long_option(char** argv, int next)
{
    return std::strncmp(option_text(argv, next), "--", 2) == 0;
}

} // namespace

// The paths, from and files point into argv rather than to copies, so argv must outlive arguments.
// Options count in the order given: help or version returns at once, with whatever follows unread,
// but an error before it wins.
ImportArgumentsResult import_scan_arguments(int argc, char** argv, ImportArguments* arguments,
                                            char (&message)[import_arguments_message_size])
{
    *arguments = ImportArguments{nullptr, nullptr, nullptr, encoding_utf8, false, '%', fortune_reading_found, false,
                                 fit_default_width, fit_default_height, nullptr, 0};
    message[0] = '\0';
    // Keeps getopt_long from writing its own messages to standard error.
    opterr = 0;
    optind = 0;   // start afresh, as GNU getopt does for 0
    for (;;) {
        int index = -1;
        int c = getopt_long(argc, argv, short_options, long_options, &index);
        if (c == -1)
            break;
        switch (c) {
        case 'o':
            arguments->output_path = optarg;
            break;
        // Shares one field with --fortune, so the later of the two on the command line wins.
        case option_lines:
            arguments->reading = fortune_reading_lines;
            break;
        case option_fortune:
            arguments->reading = fortune_reading_fortune;
            break;
        case 'd':
            if (!read_delimiter(optarg, &arguments->delimiter)) {
                std::snprintf(message, import_arguments_message_size,
                              "the delimiter must be one printable ASCII character, not '%s'", optarg);
                return import_arguments_wrong;
            }
            break;
        case option_from:
            if (!names_a_character_set(optarg)) {
                std::snprintf(message, import_arguments_message_size,
                              "'--from=%s' names no character set: give one that iconv -l lists", optarg);
                return import_arguments_wrong;
            }
            arguments->from = optarg;
            break;
        case option_encoding:
            if (!encoding_from_name(optarg, &arguments->encoding)) {
                std::snprintf(message, import_arguments_message_size,
                              "unknown encoding '%s' for the data file: give utf-8 or cp437", optarg);
                return import_arguments_wrong;
            }
            // Tells an explicit utf-8 from the default, which has the same value.
            arguments->encoding_given = true;
            break;
        case option_screen:
            if (!read_screen(optarg, &arguments->width, &arguments->height)) {
                std::snprintf(message, import_arguments_message_size,
                              "invalid screen size '%s': give WIDTHxHEIGHT, from %dx%d to %dx%d", optarg,
                              fit_min_width, fit_min_height, fit_max_size, fit_max_size);
                return import_arguments_wrong;
            }
            break;
        case option_rejects:
            arguments->rejects_path = optarg;
            break;
        case 'q':
            arguments->quiet = true;
            break;
        case option_help:
            return import_arguments_help;
        case option_version:
            return import_arguments_version;
        // A long option is quoted from argv; for a short one, optopt holds the letter.
        case ':':
            if (is_long_option(argv, optind))
                std::snprintf(message, import_arguments_message_size, "option '%s' requires an argument",
                              option_text(argv, optind));
            else
                std::snprintf(message, import_arguments_message_size, "option requires an argument -- '%c'", optopt);
            return import_arguments_wrong;
        default:
            // For a long option, optopt is 0 when the name is unknown and the option's value when
            // it was given an argument it doesn't take: --quiet=1 leaves 'q' here.
            if (is_long_option(argv, optind) && optopt != 0)
                std::snprintf(message, import_arguments_message_size, "option '%s' doesn't allow an argument",
                              option_text(argv, optind));
            else if (is_long_option(argv, optind))
                std::snprintf(message, import_arguments_message_size, "unrecognized option '%s'",
                              option_text(argv, optind));
            else
                std::snprintf(message, import_arguments_message_size, "invalid option -- '%c'", optopt);
            return import_arguments_wrong;
        }
    }
    // Checked after the loop, so only the last value of a repeated option counts. Null means the
    // option was not given, which is allowed.
    for (const char* path : {arguments->output_path, arguments->rejects_path}) {
        if (path != nullptr && path[0] == '\0') {
            std::snprintf(message, import_arguments_message_size, "an output file name cannot be empty");
            return import_arguments_wrong;
        }
    }
    // By now getopt_long has moved the operands behind the options, unless POSIXLY_CORRECT is set:
    // a -q b becomes -q a b, with optind 2 and argc 4, hence two files.
    arguments->files = argv + optind;
    arguments->file_count = argc - optind;
    return import_arguments_run;
}
