#include "import/import.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

#include "import/arguments.h"
#include "import/charset.h"
#include "import/collection.h"
#include "import/exit_codes.h"
#include "import/help.h"
#include "import/output.h"
#include "import/recode.h"
#include "import/run.h"
#include "platform/process.h"

namespace {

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

[[noreturn]] void refuse_usage()
{
    import_show_hint();
    std::exit(import_exit_usage);
}

// Writing an output that is also an input would lose that input, and
// two outputs that are one file would write over each other: both are
// refused before anything is read.
void refuse_overwriting_an_input(const ImportArguments& arguments)
{
    const char* output_path = output_path_of(arguments.output_path);
    const char* rejects_path = output_path_of(arguments.rejects_path);
    if (arguments.rejects_path != nullptr && output_path == nullptr && rejects_path == nullptr) {
        import_say("the data file and the rejects cannot both go to standard output");
        refuse_usage();
    }
    if (output_path != nullptr && rejects_path != nullptr &&
        output_destination(output_path) == output_destination(rejects_path)) {
        import_say("%s: the data file and the rejects would be the same file", output_path);
        refuse_usage();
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
                import_say("%s: the input is also an output (%s)", is_standard_stream(name) ? "standard input" : name,
                           destinations[d].shown);
                refuse_usage();
            }
        }
    }
}

void open_output(ImportRun* run, OutputFile* file, const char* given)
{
    const char* path = output_path_of(given);
    switch (output_open(file, path)) {
    case output_opened:
        return;
    case output_failed:
        import_fail(run, "%s: %s", shown_name(path), std::strerror(errno));
    case output_no_temporary:
        import_fail(run, "%s: cannot make a temporary file in its folder: %s", path, std::strerror(errno));
    }
}

// Puts an output in place once every entry is in it.
void commit(ImportRun* run, OutputFile* file)
{
    if (output_commit(file))
        return;
    import_check_written(run, file);
    import_fail(run, "%s: %s", file->shown, std::strerror(errno));
}

// Reads one input, unless it has been read already, and says what the
// reading found.
void import_file(ImportRun* run, const char* name, int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0) {
        for (const ImportFileIdentity& seen : run->files_read) {
            if (seen.device == st.st_dev && seen.inode == st.st_ino)
                return;
        }
        run->files_read.push_back(ImportFileIdentity{st.st_dev, st.st_ino});
    }
    CollectionNotes notes = import_read_collection(run, name, fd);
    if (notes.binary) {
        import_say("%s: binary file, skipped", name);
        return;
    }
    if (notes.windows_1252 > 0)
        import_say("%s: %lld %s not valid UTF-8, read as Windows-1252", name, notes.windows_1252,
                   notes.windows_1252 == 1 ? "entry" : "entries");
    if (notes.invalid > 0)
        import_say("%s: %ld %s not valid %s, shown as ?", name, notes.invalid, notes.invalid == 1 ? "byte" : "bytes",
                   run->arguments.from);
}

// Opens and reads one named input. Returns false when it cannot be
// read; the others are read all the same.
bool import_named(ImportRun* run, const char* name)
{
    bool standard_input = is_standard_stream(name);
    const char* shown = standard_input ? "standard input" : name;
    int fd = standard_input ? STDIN_FILENO : open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        import_say("%s: %s", shown, std::strerror(errno));
        return false;
    }
    struct stat st;
    bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder)
        import_say("%s: %s", shown, std::strerror(EISDIR));
    else
        import_file(run, shown, fd);
    if (!standard_input)
        close(fd);
    return !folder;
}

const char* plural(long long count, const char* one, const char* more)
{
    return count == 1 ? one : more;
}

void show_summary(const ImportRun& run)
{
    const ImportTotals& totals = run.totals;
    import_say("%lld %s read, %lld written, %lld rejected as too large for %dx%d, %lld %s shown as ?", totals.read,
               plural(totals.read, "entry", "entries"), totals.written, totals.rejected, run.arguments.width,
               run.arguments.height, totals.no_form, plural(totals.no_form, "character", "characters"));
}

// --help and --version: standard output must take the text.
int finish_information()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        import_say("write error: %s", std::strerror(errno));
        return import_exit_failed;
    }
    return import_exit_imported;
}

} // namespace

int import_main(int argc, char** argv)
{
    // The run lives as long as the process: its outputs' temporary
    // files are removed by a signal handler, which must always find them.
    static ImportRun run;
    ImportArguments& arguments = run.arguments;
    process_prepare_standard_streams();
    char message[import_arguments_message_size];
    switch (import_scan_arguments(argc, argv, &arguments, message)) {
    case import_arguments_help:
        import_show_help();
        return finish_information();
    case import_arguments_version:
        import_show_version();
        return finish_information();
    case import_arguments_wrong:
        import_say("%s", message);
        import_show_hint();
        return import_exit_usage;
    case import_arguments_run:
        break;
    }
    if (arguments.from != nullptr && !recode_open(&run.recoder, arguments.from)) {
        import_say("unknown character set '%s'", arguments.from);
        import_show_hint();
        return import_exit_usage;
    }
    if (!charset_open(&run.charsets)) {
        import_say("the C library cannot convert between UTF-8, Windows-1252 and code page 437");
        if (arguments.from != nullptr)
            recode_close(&run.recoder);
        return import_exit_failed;
    }
    refuse_overwriting_an_input(arguments);

    output_discard_on_signals();
    open_output(&run, &run.output, arguments.output_path);
    if (arguments.rejects_path != nullptr) {
        open_output(&run, &run.rejects, arguments.rejects_path);
        run.rejects_open = true;
    }

    bool all_read = true;
    if (arguments.file_count == 0)
        all_read = import_named(&run, "-");
    for (int i = 0; i < arguments.file_count; i++)
        all_read = import_named(&run, arguments.files[i]) && all_read;

    commit(&run, &run.output);
    if (run.rejects_open)
        commit(&run, &run.rejects);
    if (!arguments.quiet)
        show_summary(run);
    charset_close(&run.charsets);
    if (arguments.from != nullptr)
        recode_close(&run.recoder);
    return all_read ? import_exit_imported : import_exit_failed;
}
