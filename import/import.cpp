#include "import/import.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "import/arguments.h"
#include "import/charset.h"
#include "import/convert.h"
#include "import/exit_codes.h"
#include "import/fit.h"
#include "import/fortune.h"
#include "import/help.h"
#include "import/output.h"
#include "import/recode.h"
#include "platform/process.h"

namespace {

ImportArguments arguments;
FitBound bound;
OutputFile output;
OutputFile rejects;
bool rejects_open;
char last_reject_byte;
Recoder recoder;
FortuneReader reader;
FortuneEntry entry;
ConvertedEntry converted;

struct Totals {
    long long read;
    long long written;
    long long rejected;
    long long no_form;
};
Totals totals;

// The files read so far, so that one named twice, or under two names,
// is read once.
struct FileIdentity {
    dev_t device;
    ino_t inode;
};
std::vector<FileIdentity> files_read;

void say_list(const char* format, va_list list)
{
    std::fputs("pimport: ", stderr);
    std::vfprintf(stderr, format, list);
    std::fputc('\n', stderr);
}

__attribute__((format(printf, 1, 2))) void say(const char* format, ...)
{
    va_list list;
    va_start(list, format);
    say_list(format, list);
    va_end(list);
}

// A failure part-way: the outputs stay as they were.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...)
{
    output_discard(&output);
    if (rejects_open)
        output_discard(&rejects);
    va_list list;
    va_start(list, format);
    say_list(format, list);
    va_end(list);
    std::exit(exit_failed);
}

const char* shown_name(const char* path)
{
    return path == nullptr ? "standard output" : path;
}

// "-" names standard input among the files and standard output for
// the outputs.
bool is_standard_stream(const char* name)
{
    return name != nullptr && std::strcmp(name, "-") == 0;
}

const char* output_path_of(const char* given)
{
    return given == nullptr || is_standard_stream(given) ? nullptr : given;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writing an output that is also an input would lose that input, and
// two outputs that are one file would write over each other: both are
// refused before anything is read.
void refuse_overwriting_an_input()
{
    const char* output_path = output_path_of(arguments.output_path);
    const char* rejects_path = output_path_of(arguments.rejects_path);
    if (arguments.rejects_path != nullptr && output_path == nullptr && rejects_path == nullptr) {
        say("the data file and the rejects cannot both go to standard output");
        help_show_hint();
        std::exit(exit_usage);
    }
    if (output_path != nullptr && rejects_path != nullptr &&
        output_destination(output_path) == output_destination(rejects_path)) {
        say("%s: the data file and the rejects would be the same file", output_path);
        help_show_hint();
        std::exit(exit_usage);
    }
    struct Destination {
        const char* shown;
        struct stat st;
        bool regular;
    };
    Destination destinations[2];
    int count = 0;
    for (const char* given : {arguments.output_path, arguments.rejects_path}) {
        if (given == nullptr && count > 0)
            break;   // no rejects
        const char* path = output_path_of(given);
        Destination& d = destinations[count++];
        d.shown = shown_name(path);
        int found = path == nullptr ? fstat(STDOUT_FILENO, &d.st) : stat(path, &d.st);
        d.regular = found == 0 && S_ISREG(d.st.st_mode);
    }
    int file_count = arguments.file_count > 0 ? arguments.file_count : 1;
    for (int i = 0; i < file_count; i++) {
        const char* name = arguments.file_count > 0 ? arguments.files[i] : "-";
        struct stat st;
        bool found = is_standard_stream(name) ? fstat(STDIN_FILENO, &st) == 0 : stat(name, &st) == 0;
        for (int d = 0; found && d < count; d++) {
            if (destinations[d].regular && same_file(st, destinations[d].st)) {
                say("%s: the input is also an output (%s)", is_standard_stream(name) ? "standard input" : name,
                    destinations[d].shown);
                help_show_hint();
                std::exit(exit_usage);
            }
        }
    }
}

void open_output(OutputFile* file, const char* given)
{
    const char* path = output_path_of(given);
    switch (output_open(file, path)) {
    case output_opened:
        return;
    case output_failed:
        fail("%s: %s", shown_name(path), std::strerror(errno));
    case output_no_temporary:
        fail("%s: cannot make a temporary file in its folder: %s", path, std::strerror(errno));
    }
}

void check_written(OutputFile* file, const char* given)
{
    if (file->writer.failed)
        fail("%s: write error: %s", shown_name(output_path_of(given)), std::strerror(file->writer.error));
}

// Puts an output in place once every entry is in it.
void commit(OutputFile* file, const char* given)
{
    if (output_commit(file))
        return;
    check_written(file, given);
    fail("%s: %s", shown_name(output_path_of(given)), std::strerror(errno));
}

void write_entry(const std::string& text)
{
    text_writer_write_stored(&output.writer, text.data(), static_cast<int>(text.size()));
    text_writer_write_stored(&output.writer, "\r\n", 2);
    check_written(&output, arguments.output_path);
}

// Rejected entries go out as they were read, each ended by a delimiter
// line, so that the rejects are a collection of their own. An entry
// past the cap comes in pieces; ends tells the last one.
void write_reject(const std::string& raw, bool ends)
{
    if (!rejects_open)
        return;
    text_writer_write_stored(&rejects.writer, raw.data(), static_cast<int>(raw.size()));
    if (!raw.empty())
        last_reject_byte = raw.back();
    if (ends) {
        if (last_reject_byte != '\n' && last_reject_byte != '\0')
            text_writer_write_stored(&rejects.writer, "\n", 1);
        char delimiter_line[2] = {arguments.delimiter, '\n'};
        text_writer_write_stored(&rejects.writer, delimiter_line, 2);
        last_reject_byte = '\0';
    }
    check_written(&rejects, arguments.rejects_path);
}

void import_entries(const char* name)
{
    long long windows_1252 = 0;
    for (;;) {
        FortuneStep step = fortune_next(&reader, &entry);
        if (step == fortune_end)
            break;
        if (step == fortune_failed)
            fail("%s: read error: %s", name, std::strerror(reader.error));
        if (entry.oversized) {
            write_reject(entry.raw, entry.last_piece);
            if (entry.last_piece) {
                totals.read++;
                totals.rejected++;
            }
            continue;
        }
        ConvertOutcome outcome = convert_entry(entry.raw, arguments.lines, bound, &converted);
        if (outcome == convert_empty)
            continue;
        totals.read++;
        if (converted.read_as == charset_read_windows_1252)
            windows_1252++;
        if (outcome == convert_fits) {
            write_entry(converted.text);
            totals.written++;
            totals.no_form += converted.no_form;
        } else {
            write_reject(entry.raw, true);
            totals.rejected++;
        }
    }
    if (windows_1252 > 0)
        say("%s: %lld %s not valid UTF-8, read as Windows-1252", name, windows_1252,
            windows_1252 == 1 ? "entry" : "entries");
    if (arguments.from != nullptr && recoder.invalid > 0)
        say("%s: %ld %s not valid %s, shown as ?", name, recoder.invalid, recoder.invalid == 1 ? "byte" : "bytes",
            arguments.from);
}

// Reads one input, unless it has been read already or is binary.
void import_file(const char* name, int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0) {
        for (const FileIdentity& seen : files_read) {
            if (seen.device == st.st_dev && seen.inode == st.st_ino)
                return;
        }
        files_read.push_back(FileIdentity{st.st_dev, st.st_ino});
    }
    fortune_start(&reader, fd, arguments.delimiter, arguments.lines, arguments.from ? &recoder : nullptr);
    if (fortune_looks_binary(&reader)) {
        say("%s: binary file, skipped", name);
        return;
    }
    import_entries(name);
}

// Opens and reads one named input. Returns false when it cannot be
// read; the others are read all the same.
bool import_named(const char* name)
{
    bool standard_input = is_standard_stream(name);
    const char* shown = standard_input ? "standard input" : name;
    int fd = standard_input ? STDIN_FILENO : open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say("%s: %s", shown, std::strerror(errno));
        return false;
    }
    struct stat st;
    bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder)
        say("%s: %s", shown, std::strerror(EISDIR));
    else
        import_file(shown, fd);
    if (!standard_input)
        close(fd);
    return !folder;
}

const char* plural(long long count, const char* one, const char* more)
{
    return count == 1 ? one : more;
}

void show_summary()
{
    say("%lld %s read, %lld written, %lld rejected as too large for %dx%d, %lld %s shown as ?", totals.read,
        plural(totals.read, "entry", "entries"), totals.written, totals.rejected, arguments.width,
        arguments.height, totals.no_form, plural(totals.no_form, "character", "characters"));
}

// --help and --version: standard output must take the text.
int finish_information()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        say("write error: %s", std::strerror(errno));
        return exit_failed;
    }
    return exit_imported;
}

} // namespace

int import_main(int argc, char** argv)
{
    process_prepare_standard_streams();
    char message[arguments_message_size];
    switch (arguments_parse(argc, argv, &arguments, message)) {
    case arguments_help:
        help_show_usage();
        return finish_information();
    case arguments_version:
        help_show_version();
        return finish_information();
    case arguments_wrong:
        say("%s", message);
        help_show_hint();
        return exit_usage;
    case arguments_run:
        break;
    }
    if (arguments.from != nullptr && !recode_open(&recoder, arguments.from)) {
        say("unknown character set '%s'", arguments.from);
        help_show_hint();
        return exit_usage;
    }
    if (!charset_open()) {
        say("the C library cannot convert between UTF-8, Windows-1252 and code page 437");
        return exit_failed;
    }
    bound = fit_bound(arguments.width, arguments.height);
    refuse_overwriting_an_input();

    output_discard_on_signals();
    open_output(&output, arguments.output_path);
    if (arguments.rejects_path != nullptr) {
        open_output(&rejects, arguments.rejects_path);
        rejects_open = true;
    }

    bool all_read = true;
    if (arguments.file_count == 0)
        all_read = import_named("-");
    for (int i = 0; i < arguments.file_count; i++)
        all_read = import_named(arguments.files[i]) && all_read;

    commit(&output, arguments.output_path);
    if (rejects_open)
        commit(&rejects, arguments.rejects_path);
    if (!arguments.quiet)
        show_summary();
    return all_read ? exit_imported : exit_failed;
}
