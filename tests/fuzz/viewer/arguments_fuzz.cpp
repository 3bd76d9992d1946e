// The three command-line scans, and the viewer's default data path,
// over arbitrary argument lists. Every argument lives in a block of its
// own exact size, so a look past its NUL is caught. The scans answer
// within their rules: a colorset from 1 to 7, a data path that is one
// of the arguments or the default, help exactly when asked for, and a
// path as typed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audit/arguments.h"
#include "fuzz_input.h"
#include "sieve/arguments.h"
#include "viewer/arguments.h"

namespace {

struct Arguments {
    std::vector<std::string> given;
    std::vector<char*> argv;
};

void make_arguments(const std::vector<std::string>& given, Arguments* a)
{
    a->given = given;
    a->argv.clear();
    for (const std::string& s : given) {
        char* block = static_cast<char*>(std::malloc(s.size() + 1));
        std::memcpy(block, s.c_str(), s.size() + 1);
        a->argv.push_back(block);
    }
    a->argv.push_back(nullptr);
}

void free_arguments(Arguments* a)
{
    for (char* block : a->argv)
        std::free(block);
    a->argv.clear();
}

// The tools' rule: a ? first or second, or the word --help.
bool asks_for_help(const std::string& s)
{
    return s.c_str()[0] == '?' || (!s.empty() && s[1] == '?') || std::strcmp(s.c_str(), "--help") == 0;
}

bool asks_for_version(const std::string& s)
{
    return std::strcmp(s.c_str(), "--version") == 0;
}

void check_viewer(const std::vector<std::string>& given)
{
    Arguments a;
    make_arguments(given, &a);
    char default_path[] = "default.dat";
    ViewerOptions options = {false, false, 0, default_path};
    ViewerAsked asked = viewer_scan_arguments(static_cast<int>(given.size()), a.argv.data(), &options);
    bool scanned = asked == viewer_asked_show;
    FUZZ_CHECK(options.colorset_index >= 0 && options.colorset_index <= 6);
    bool from_arguments = options.data_path == default_path;
    for (size_t i = 1; i < given.size() && given[i].c_str()[0] != '\0'; i++) {
        from_arguments = from_arguments || options.data_path == a.argv[i];
        // A question mark first asks for help, whatever follows it, and
        // --help and --version ask as they are.
        FUZZ_CHECK(!(scanned && given[i].c_str()[0] == '?'));
        FUZZ_CHECK(!(scanned && (asks_for_version(given[i]) || std::strcmp(given[i].c_str(), "--help") == 0)));
    }
    // The version only for the word --version.
    bool version_given = false;
    for (size_t i = 1; i < given.size() && given[i].c_str()[0] != '\0'; i++)
        version_given = version_given || asks_for_version(given[i]);
    FUZZ_CHECK(asked != viewer_asked_version || version_given);
    FUZZ_CHECK(from_arguments);
    if (scanned && options.data_path != default_path)
        FUZZ_CHECK(options.data_path[0] != '-' && options.data_path[0] != '?');
    free_arguments(&a);
}

void check_audit(const std::vector<std::string>& given)
{
    Arguments a;
    make_arguments(given, &a);
    AuditArguments scanned = audit_scan_arguments(static_cast<int>(given.size()), a.argv.data());
    if (given.size() < 2) {
        FUZZ_CHECK(!scanned.help && !scanned.version && std::strcmp(scanned.data_path, "PITHIES.DAT") == 0);
    } else {
        const std::string& first = given[1];
        FUZZ_CHECK(scanned.help == asks_for_help(first));
        FUZZ_CHECK(scanned.version == (!scanned.help && asks_for_version(first)));
        if (!scanned.help && !scanned.version) {
            // The path as typed, where it stands.
            FUZZ_CHECK(scanned.data_path == a.argv[1]);
            FUZZ_CHECK(std::strcmp(scanned.data_path, first.c_str()) == 0);
        }
    }
    free_arguments(&a);
}

void check_sieve(const std::vector<std::string>& given)
{
    Arguments a;
    make_arguments(given, &a);
    SieveArguments scanned = sieve_scan_arguments(static_cast<int>(given.size()), a.argv.data());
    if (given.size() < 2) {
        FUZZ_CHECK(!scanned.help && !scanned.version && std::strcmp(scanned.data_path, "pithies.dat") == 0);
    } else {
        FUZZ_CHECK(scanned.help == asks_for_help(given[1]));
        FUZZ_CHECK(scanned.version == asks_for_version(given[1]));
        FUZZ_CHECK(scanned.data_path == a.argv[1]);
        FUZZ_CHECK(std::strcmp(scanned.data_path, given[1].c_str()) == 0);
    }
    free_arguments(&a);
}

// The path beside the program: its name with DAT in place of a
// three-character extension, or with .dat added; empty when it would
// not fit.
void check_default_path(const std::string& own, size_t size)
{
    char* out = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    viewer_default_data_path(own.c_str(), out, size);
    if (size == 0) {
        std::free(out);
        return;
    }
    size_t length = strnlen(out, size);
    FUZZ_CHECK(length < size);
    std::string path(out, length);
    std::string name = own.c_str();
    if (!path.empty()) {
        bool replaced = path.size() == name.size() && path.size() >= 3 && path.compare(path.size() - 3, 3, "DAT") == 0 &&
                        name.compare(0, name.size() - 3, path, 0, path.size() - 3) == 0;
        bool added = path == name + ".dat";
        FUZZ_CHECK(replaced || added);
    }
    std::free(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    size_t out_size = take_u16(&in) % 300;
    // Arguments are the input cut at each NUL; the first is the program.
    std::vector<std::string> given;
    std::string rest = take_rest(&in);
    size_t start = 0;
    while (start <= rest.size() && given.size() < 64) {
        size_t nul = rest.find('\0', start);
        if (nul == std::string::npos)
            nul = rest.size();
        given.push_back(rest.substr(start, nul - start));
        start = nul + 1;
    }
    check_viewer(given);
    check_audit(given);
    check_sieve(given);
    check_default_path(given[0], out_size);
    return 0;
}
