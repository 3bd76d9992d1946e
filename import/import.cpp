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
#include "import/fortune.h"
#include "import/help.h"
#include "import/output.h"
#include "import/quote.h"
#include "import/recode.h"
#include "import/run.h"
#include "import/summary.h"
#include "platform/process.h"
#include "platform/utf8.h"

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

// An output and an input as messages name them.
std::string shown_output(const char* given)
{
    const char* path = output_path_of(given);
    return path == nullptr ? "standard output" : import_quoted_name(path);
}

std::string shown_input(const char* name)
{
    return is_standard_stream(name) ? "standard input" : import_quoted_name(name);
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

// Works out where an output goes, before anything is opened; one that
// cannot be written there ends the run.
void resolve_output(const char* given, OutputTarget* target)
{
    if (!output_resolve(output_path_of(given), target)) {
        import_say("%s: %s", shown_output(given).c_str(), std::strerror(errno));
        std::exit(import_exit_failed);
    }
}

// The data file standard output adds to, when it goes to a non-empty
// regular file opened for appending (pimport more.txt >> quotes.dat).
struct AppendedFile {
    bool readable;       // its bytes could be read, through /proc: standard output is open for writing only
    bool marked;         // it starts with the UTF-8 mark: a UTF-8 data file
    bool only_the_mark;  // it is the mark alone: an empty UTF-8 data file
    char last;           // its last byte
    std::string shown;   // its path as messages show it, or FILE
};

// Whether the data file goes to a data file that standard output adds
// to, and what that file holds.
bool appended_file(const ImportRun& run, AppendedFile* file)
{
    const OutputTarget& target = run.output_target;
    if (target.kind != output_to_stream || target.stream != STDOUT_FILENO)
        return false;
    struct stat st;
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0 || flags < 0 ||
        (flags & O_APPEND) == 0)
        return false;
    *file = AppendedFile{false, false, false, '\n', "FILE"};
    int fd = open("/proc/self/fd/1", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        char start[utf8_mark_length];
        ssize_t got = pread(fd, start, sizeof start, 0);
        file->readable = got > 0 && pread(fd, &file->last, 1, st.st_size - 1) == 1;
        file->marked = file->readable && utf8_has_mark(start, static_cast<size_t>(got));
        file->only_the_mark = file->marked && st.st_size == static_cast<off_t>(utf8_mark_length);
        close(fd);
    }
    char name[4096];
    ssize_t length = readlink("/proc/self/fd/1", name, sizeof name - 1);
    if (length > 0 && name[0] == '/') {
        name[length] = '\0';
        file->shown = import_quoted_name(name);
    }
    return true;
}

// Refuses to add to the data file on standard output, with the form of
// the command that does what was asked: message is what is wrong,
// before is what goes before -o in that command.
[[noreturn]] void refuse_appending(const AppendedFile& file, const char* message, const char* before)
{
    import_say("standard output %s run pimport %s-o %s %s FILE...", message, before, file.shown.c_str(),
               file.shown.c_str());
    std::exit(import_exit_usage);
}

// The encoding the data file is written in, and whether it starts with
// the mark. A new data file is as --encoding says, UTF-8 by default,
// and a UTF-8 one starts with the mark. A data file that standard output
// adds to (a non-empty regular file opened for appending) keeps its own
// encoding: UTF-8, without a second mark, where it starts with the mark,
// and code page 437 where it does not, with a note; an --encoding that
// says otherwise is refused. So is adding to a file that does not end
// with a line end (a line cut short would take the first new entry in,
// and anything after a Ctrl-Z is no longer read), unless it is the mark
// alone, and adding to a file that cannot be read to see which it is
// without --encoding.
void choose_encoding(ImportRun* run)
{
    const ImportArguments& arguments = run->arguments;
    run->encoding = arguments.encoding;
    run->mark_due = run->encoding == encoding_utf8;
    AppendedFile file;
    if (!appended_file(*run, &file))
        return;
    run->mark_due = false;
    if (!file.readable) {
        if (arguments.encoding_given)
            return;
        import_say("standard output cannot be read to see how it is encoded: give --encoding=utf-8 or "
                   "--encoding=cp437");
        refuse_usage();
    }
    if (file.last != '\n' && !file.only_the_mark)
        refuse_appending(file, "does not end with a line end: to add to a data file,", "");
    if (file.marked) {
        if (arguments.encoding_given && arguments.encoding != encoding_utf8)
            refuse_appending(file, "is a UTF-8 data file: to write it in code page 437,", "--encoding=cp437 ");
        run->encoding = encoding_utf8;
        return;
    }
    if (arguments.encoding_given && arguments.encoding != encoding_cp437)
        refuse_appending(file, "is a code page 437 data file: to make it UTF-8 and add to it,", "");
    run->encoding = encoding_cp437;
    if (!arguments.encoding_given)
        import_say("standard output is a code page 437 data file: adding to it in code page 437 "
                   "(pimport -o %s %s FILE... makes it UTF-8)",
                   file.shown.c_str(), file.shown.c_str());
}

// Whether the file of st, an input, is the data file of the run, which
// is then read as a data file; otherwise an output written in place that
// is also the input is refused.
bool check_input(const ImportRun& run, const char* shown, const struct stat& st)
{
    const ImportArguments& arguments = run.arguments;
    const OutputTarget& data = run.output_target;
    const OutputTarget* targets[2] = {&data, &run.rejects_target};
    const char* given[2] = {arguments.output_path, arguments.rejects_path};
    bool the_data_file = data.kind == output_replaced && output_writes(data, st.st_dev, st.st_ino);
    for (int t = 0; !the_data_file && t < (arguments.rejects_path != nullptr ? 2 : 1); t++) {
        // Reading and writing one terminal, or /dev/null, loses nothing.
        if (output_writes(*targets[t], st.st_dev, st.st_ino) && targets[t]->type != S_IFCHR) {
            import_say("%s: the input is also an output (%s)", shown, shown_output(given[t]).c_str());
            refuse_usage();
        }
    }
    return the_data_file;
}

// Two outputs that are one file would write over each other, and an
// output written in place that is also an input would lose that input:
// both are refused before anything is read. The data file may be one
// of the inputs when it is replaced (the new file is complete before it
// takes the old one's place): that input is read as a data file. The
// files of a folder given as an input are inputs too.
void check_outputs(ImportRun* run)
{
    const ImportArguments& arguments = run->arguments;
    const OutputTarget& rejects_target = run->rejects_target;
    bool rejects = arguments.rejects_path != nullptr;
    const OutputTarget& data = run->output_target;
    if (rejects && output_same_file(data, rejects_target)) {
        if (data.kind == output_to_stream && rejects_target.kind == output_to_stream && data.stream == STDOUT_FILENO &&
            rejects_target.stream == STDOUT_FILENO)
            import_say("the data file and the rejects cannot both go to standard output");
        else
            import_say("%s: the data file and the rejects would be the same file",
                       shown_output(arguments.output_path).c_str());
        refuse_usage();
    }
    int file_count = arguments.file_count > 0 ? arguments.file_count : 1;
    bool every_input_the_data_file = true;
    std::vector<std::string> names;
    for (int i = 0; i < file_count; i++) {
        const char* name = arguments.file_count > 0 ? arguments.files[i] : "-";
        struct stat st;
        bool standard_input = is_standard_stream(name);
        bool found = standard_input ? fstat(STDIN_FILENO, &st) == 0 : stat(name, &st) == 0;
        if (!found || standard_input || !is_folder(st)) {
            bool the_data_file = found && check_input(*run, shown_input(name).c_str(), st);
            every_input_the_data_file = every_input_the_data_file && the_data_file;
            continue;
        }
        every_input_the_data_file = false;
        int folder = open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue;
        if (folder_names(folder, &names)) {
            for (const std::string& file : names) {
                if (fstatat(folder, file.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
                    check_input(*run, import_quoted_name(path_in_folder(name, file).c_str()).c_str(), st);
            }
        }
        close(folder);
    }
    run->every_input_one_a_line = arguments.reading == fortune_reading_lines || every_input_the_data_file;
    choose_encoding(run);
}

void open_output(ImportRun* run, OutputFile* file, const char* given, const OutputTarget& target)
{
    switch (output_open(file, shown_output(given).c_str(), target)) {
    case output_opened:
        return;
    case output_failed:
        import_fail(run, "%s: %s", file->shown.c_str(), std::strerror(errno));
    case output_no_temporary:
        import_fail(run, "%s: cannot make a temporary file in its folder: %s", file->shown.c_str(),
                    std::strerror(errno));
    }
}

// Writes out an output and makes its temporary file ready to take the
// place of the file it replaces.
void finish(ImportRun* run, OutputFile* file)
{
    if (output_finish(file))
        return;
    import_check_written(run, file);
    import_fail(run, "%s: %s", file->shown.c_str(), std::strerror(errno));
}

void put_in_place(ImportRun* run, OutputFile* file)
{
    if (!output_put_in_place(file))
        import_fail(run, "%s: %s", file->shown.c_str(), std::strerror(errno));
}

// Reads one input, unless it has been read already, and says what the
// reading found. name is the input's name as messages show it.
void import_file(ImportRun* run, const char* name, int fd)
{
    struct stat st;
    CollectionFormat format = collection_as_given;
    if (fstat(fd, &st) == 0) {
        for (const ImportFileIdentity& seen : run->files_read) {
            if (seen.device == st.st_dev && seen.inode == st.st_ino)
                return;
        }
        run->files_read.push_back(ImportFileIdentity{st.st_dev, st.st_ino});
        if (run->output_target.kind == output_replaced && S_ISREG(st.st_mode) &&
            output_writes(run->output_target, st.st_dev, st.st_ino))
            format = collection_data_file;
    }
    CollectionNotes notes = import_read_collection(run, name, fd, format);
    if (notes.binary && format == collection_data_file) {
        // Skipped, it would be replaced by what the others hold.
        import_say("%s: binary file, not read as a data file", name);
        run->totals.unreadable++;
        return;
    }
    if (notes.binary) {
        run->totals.binary++;
        import_say("%s: binary file, skipped%s", name, notes.utf16_mark ? " (UTF-16? try --from=UTF-16)" : "");
        return;
    }
    if (notes.reading_found && notes.reading == fortune_reading_lines)
        import_say("%s: no line of '%c': read one entry a line; --fortune reads it as one entry", name,
                   run->arguments.delimiter);
    if (notes.windows_1252 > 0)
        import_say("%s: %lld %s not valid UTF-8, read as Windows-1252", name, notes.windows_1252,
                   notes.windows_1252 == 1 ? "entry" : "entries");
    if (notes.invalid > 0)
        import_say("%s: %ld %s not valid %s, shown as %s", name, notes.invalid, notes.invalid == 1 ? "byte" : "bytes",
                   run->arguments.from, run->encoding == encoding_utf8 ? "U+FFFD" : "?");
}

// Reads the regular files of the folder open on folder, path by name,
// in the byte order of their names; names that start with a dot, and
// the folders within, are passed over. A file that cannot be read, or
// the folder itself, is named and counted; the others are read all the
// same.
void import_folder(ImportRun* run, const char* path, int folder)
{
    std::vector<std::string> names;
    if (!folder_names(folder, &names)) {
        import_say("%s: %s", import_quoted_name(path).c_str(), std::strerror(errno));
        run->totals.unreadable++;
        return;
    }
    for (const std::string& name : names) {
        std::string shown = import_quoted_name(path_in_folder(path, name).c_str());
        struct stat st;
        if (fstatat(folder, name.c_str(), &st, 0) != 0) {
            import_say("%s: %s", shown.c_str(), std::strerror(errno));
            run->totals.unreadable++;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        // Not waiting on a FIFO that took the file's place meanwhile.
        int fd = openat(folder, name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            import_say("%s: %s", shown.c_str(), std::strerror(errno));
            run->totals.unreadable++;
            continue;
        }
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, O_RDONLY) == 0)
            import_file(run, shown.c_str(), fd);
        close(fd);
    }
}

// Opens and reads one named input: a file, or a folder of them. One that
// cannot be read is named and counted; the others are read all the same,
// so that every problem is told at once.
void import_named(ImportRun* run, const char* name)
{
    bool standard_input = is_standard_stream(name);
    std::string shown = shown_input(name);
    int fd = standard_input ? STDIN_FILENO : open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        import_say("%s: %s", shown.c_str(), std::strerror(errno));
        run->totals.unreadable++;
        return;
    }
    struct stat st;
    bool folder = fstat(fd, &st) == 0 && is_folder(st);
    if (folder && standard_input) {
        import_say("%s: %s", shown.c_str(), std::strerror(EISDIR));
        run->totals.unreadable++;
    } else if (folder) {
        import_folder(run, name, fd);
    } else {
        import_file(run, shown.c_str(), fd);
    }
    if (!standard_input)
        close(fd);
}

// A run that failed keeps the files it would have replaced as they
// were; what went to a stream, a device or a FIFO stays written.
void leave_outputs(ImportRun* run)
{
    for (OutputFile* file : {&run->output, &run->rejects}) {
        if (file == &run->rejects && !run->rejects_open)
            continue;
        if (file->kind == output_replaced)
            output_discard(file);
        else
            finish(run, file);
    }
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

void close_conversions(ImportRun* run)
{
    charset_close(&run->charsets);
    if (run->arguments.from != nullptr)
        recode_close(&run->recoder);
    if (run->data_file_recoder_open)
        recode_close(&run->data_file_recoder);
    run->data_file_recoder_open = false;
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
    resolve_output(arguments.output_path, &run.output_target);
    if (arguments.rejects_path != nullptr)
        resolve_output(arguments.rejects_path, &run.rejects_target);
    check_outputs(&run);

    output_discard_on_signals();
    open_output(&run, &run.output, arguments.output_path, run.output_target);
    run.output.utf8 = run.encoding == encoding_utf8;
    if (arguments.rejects_path != nullptr) {
        open_output(&run, &run.rejects, arguments.rejects_path, run.rejects_target);
        run.rejects_open = true;
    }

    if (arguments.file_count == 0)
        import_named(&run, "-");
    for (int i = 0; i < arguments.file_count; i++)
        import_named(&run, arguments.files[i]);

    int code = import_exit_imported;
    if (run.totals.written == 0 || run.totals.unreadable > 0) {
        leave_outputs(&run);
        if (run.totals.written == 0) {
            import_say_nothing_written(run);
        } else {
            if (!arguments.quiet)
                import_show_summary(run);
            import_say_left_as_they_were(run);
        }
        code = import_exit_failed;
    } else {
        // Nothing takes the place of a file before every output is
        // written out: a write that fails then changes no file.
        finish(&run, &run.output);
        if (run.rejects_open)
            finish(&run, &run.rejects);
        put_in_place(&run, &run.output);
        if (run.rejects_open)
            put_in_place(&run, &run.rejects);
        if (!arguments.quiet)
            import_show_summary(run);
    }
    close_conversions(&run);
    return code;
}
