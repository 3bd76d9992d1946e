/*
 * Turns the command line into viewer options and derives a default data file name from the
 * program's own path. The scan writes just the fields its arguments name, so the caller sets
 * defaults first. The two functions share no state.
 */
#include "viewer/arguments.h"

#include <cstring>

#include "platform/ascii.h"
#include "viewer/window_display.h"

namespace {

bool is_option(const char* argument)
{
    if (argument[0] == '-')
        return true;
    // An absolute path also starts with /: it has a second / in it.
    return argument[0] == '/' && std::strchr(argument + 1, '/') == nullptr;
}

} // namespace

ViewerAsked viewer_scan_arguments(int argc, char* const* argv, ViewerOptions* options)
{
    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        if (argument[0] == '\0')
            break;
        // The two words every Unix program knows; any other word after
        // -- is an option of the letter -, which asks for help.
        if (std::strcmp(argument, "--help") == 0)
            return viewer_asked_help;
        if (std::strcmp(argument, "--version") == 0)
            return viewer_asked_version;
        if (is_option(argument)) {
            // A lone - or / has the terminating NUL here and so ends in the default case, as help.
            switch (ascii_upper(static_cast<unsigned char>(argument[1]))) {
            case 'A':
                options->all_mode = true;
                break;
            case 'T':
                options->text_mode = true;
                break;
            case 'C': {
                if (argument[2] == '\0')
                    return viewer_asked_help;
                // /C3 gives 2; /C0 gives -1 and is refused by the range check.
                int index = argument[2] - '1';
                if (index < 0 || index >= colorset_count)
                    return viewer_asked_help;
                options->colorset_index = static_cast<int16_t>(index);
                break;
            }
            default:
                return viewer_asked_help;
            }
        } else if (argument[0] == '?') {
            return viewer_asked_help;
        } else {
            // Keeps the pointer without copying, so argv must outlive options.
            options->data_path = argument;
        }
    }
    return viewer_asked_show;
}

void viewer_default_data_path(const char* own_path, char* out, size_t size)
{
    if (size == 0)
        return;
    size_t length = std::strlen(own_path);
    const char* slash = std::strrchr(own_path, '/');
    // Looking for the dot in the name alone keeps one in a directory, as in /opt/v1.abc/viewer,
    // from counting.
    const char* name = slash ? slash + 1 : own_path;
    const char* dot = std::strrchr(name, '.');
    bool three_after_dot = dot != nullptr && std::strlen(dot + 1) == 3;
    // viewer.exe keeps 7 of its 10 characters, dot included, and becomes viewer.DAT.
    size_t keep = three_after_dot ? length - 3 : length;
    const char* tail = three_after_dot ? "DAT" : ".dat";
    size_t tail_length = std::strlen(tail);
    // Equality fails too, since the NUL needs a byte: viewer.DAT takes a size of 11. An empty
    // string tells the caller it did not fit.
    if (keep + tail_length >= size) {
        out[0] = '\0';
        return;
    }
    std::memcpy(out, own_path, keep);
    std::memcpy(out + keep, tail, tail_length + 1);
}
