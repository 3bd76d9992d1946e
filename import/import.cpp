#include "import/import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "import/arguments.h"
#include "import/charset.h"
#include "import/collection.h"
#include "import/exit_codes.h"
#include "import/help.h"
#include "import/output.h"
#include "import/quote.h"
#include "import/recode.h"
#include "import/run.h"
#include "platform/process.h"

namespace {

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

// An input as messages name it.
std::string shown_input(const char* name)
{
    return is_standard_stream(name) ? "standard input" : import_quoted_name(name);
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_folder(const struct stat& st)
{
    return S_ISDIR(st.st_mode);
}

// The names of a folder that are read as its collections: all but those
// that start with a dot, in the byte order of the names. False, with
// errno set, when the folder cannot be read.
bool folder_names(int folder, std::vector<std::string>* names)
{
    names->clear();
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (listing == nullptr) {
        int saved = errno;
        if (fd >= 0)
            close(fd);
        errno = saved;
        return false;
    }
    errno = 0;
    while (const dirent* found = readdir(listing)) {
        if (found->d_name[0] != '.')
            names->push_back(found->d_name);
        errno = 0;
    }
    int saved = errno;
    closedir(listing);
    errno = saved;
    std::sort(names->begin(), names->end());
    return saved == 0;
}

// The path of the file called name in the folder at path.
std::string path_in_folder(const char* path, const std::string& name)
{
    std::string joined = path;
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    return joined + name;
}

[[noreturn]] void refuse_usage()
{
    import_show_hint();
    std::exit(import_exit_usage);
}

// What an output of the run is, for the inputs to be held against.
struct Destination {
    std::string shown;
    struct stat st;
    bool regular;
};

// Refuses an input that is one of the destinations, a regular file.
void refuse_input_if_output(const char* shown, const struct stat& st, const Destination* destinations, int count)
{
    for (int d = 0; d < count; d++) {
        if (destinations[d].regular && same_file(st, destinations[d].st)) {
            import_say("%s: the input is also an output (%s)", shown, destinations[d].shown.c_str());
            refuse_usage();
        }
    }
}

// Writing an output that is also an input would lose that input, and
// two outputs that are one file would write over each other: both are
// refused before anything is read. The files of a folder given as an
// input are inputs too.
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
        import_say("%s: the data file and the rejects would be the same file", import_quoted_name(output_path).c_str());
        refuse_usage();
    }
    Destination destinations[2];
    int count = 0;
    for (const char* given : {arguments.output_path, arguments.rejects_path}) {
        if (given == nullptr && count > 0)
            break;   // no rejects
        const char* path = output_path_of(given);
        Destination& d = destinations[count++];
        d.shown = path == nullptr ? "standard output" : import_quoted_name(path);
        int found = path == nullptr ? fstat(STDOUT_FILENO, &d.st) : stat(path, &d.st);
        d.regular = found == 0 && S_ISREG(d.st.st_mode);
    }
    int file_count = arguments.file_count > 0 ? arguments.file_count : 1;
    std::vector<std::string> names;
    for (int i = 0; i < file_count; i++) {
        const char* name = arguments.file_count > 0 ? arguments.files[i] : "-";
        struct stat st;
        bool standard_input = is_standard_stream(name);
        if (standard_input ? fstat(STDIN_FILENO, &st) != 0 : stat(name, &st) != 0)
            continue;
        if (standard_input || !is_folder(st)) {
            refuse_input_if_output(shown_input(name).c_str(), st, destinations, count);
            continue;
        }
        int folder = open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue;
        if (folder_names(folder, &names)) {
            for (const std::string& file : names) {
                if (fstatat(folder, file.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
                    refuse_input_if_output(import_quoted_name(path_in_folder(name, file).c_str()).c_str(), st,
                                           destinations, count);
            }
        }
        close(folder);
    }
}

void open_output(ImportRun* run, OutputFile* file, const char* given)
{
    switch (output_open(file, output_path_of(given))) {
    case output_opened:
        return;
    case output_failed:
        import_fail(run, "%s: %s", file->shown.c_str(), std::strerror(errno));
    case output_no_temporary:
        import_fail(run, "%s: cannot make a temporary file in its folder: %s", file->shown.c_str(),
                    std::strerror(errno));
    }
}

// Puts an output in place once every entry is in it.
void commit(ImportRun* run, OutputFile* file)
{
    if (output_commit(file))
        return;
    import_check_written(run, file);
    import_fail(run, "%s: %s", file->shown.c_str(), std::strerror(errno));
}

// Reads one input, unless it has been read already, and says what the
// reading found. shown is its name as messages show it.
void import_file(ImportRun* run, const char* shown, int fd)
{
    struct stat st;
    if (fstat(fd, &st) == 0) {
        for (const ImportFileIdentity& seen : run->files_read) {
            if (seen.device == st.st_dev && seen.inode == st.st_ino)
                return;
        }
        run->files_read.push_back(ImportFileIdentity{st.st_dev, st.st_ino});
    }
    CollectionNotes notes = import_read_collection(run, shown, fd, run->arguments.reading);
    if (notes.binary) {
        import_say("%s: binary file, skipped", shown);
        return;
    }
    if (notes.reading_found && notes.reading == fortune_reading_lines)
        import_say("%s: no line of '%c': read one entry a line; --fortune reads it as one entry", shown,
                   run->arguments.delimiter);
    if (notes.windows_1252 > 0)
        import_say("%s: %lld %s not valid UTF-8, read as Windows-1252", shown, notes.windows_1252,
                   notes.windows_1252 == 1 ? "entry" : "entries");
    if (notes.invalid > 0)
        import_say("%s: %ld %s not valid %s, shown as ?", shown, notes.invalid, notes.invalid == 1 ? "byte" : "bytes",
                   run->arguments.from);
}

// Reads the regular files of the folder open on folder, path by name,
// in the byte order of their names; names that start with a dot, and
// the folders within, are passed over. Returns false when the folder or
// one of its files cannot be read; the others are read all the same.
bool import_folder(ImportRun* run, const char* path, int folder)
{
    std::vector<std::string> names;
    if (!folder_names(folder, &names)) {
        import_say("%s: %s", import_quoted_name(path).c_str(), std::strerror(errno));
        return false;
    }
    bool all_read = true;
    for (const std::string& name : names) {
        std::string shown = import_quoted_name(path_in_folder(path, name).c_str());
        struct stat st;
        if (fstatat(folder, name.c_str(), &st, 0) != 0) {
            import_say("%s: %s", shown.c_str(), std::strerror(errno));
            all_read = false;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        // Not waiting on a FIFO that took the file's place meanwhile.
        int fd = openat(folder, name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            import_say("%s: %s", shown.c_str(), std::strerror(errno));
            all_read = false;
            continue;
        }
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, O_RDONLY) == 0)
            import_file(run, shown.c_str(), fd);
        close(fd);
    }
    return all_read;
}

// Opens and reads one named input: a file, or a folder of them. Returns
// false when it cannot be read; the others are read all the same.
bool import_named(ImportRun* run, const char* name)
{
    bool standard_input = is_standard_stream(name);
    std::string shown = shown_input(name);
    int fd = standard_input ? STDIN_FILENO : open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        import_say("%s: %s", shown.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st;
    bool folder = fstat(fd, &st) == 0 && is_folder(st);
    bool read = true;
    if (folder && standard_input) {
        import_say("%s: %s", shown.c_str(), std::strerror(EISDIR));
        read = false;
    } else if (folder) {
        read = import_folder(run, name, fd);
    } else {
        import_file(run, shown.c_str(), fd);
    }
    if (!standard_input)
        close(fd);
    return read;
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
