/*
 * Sorts the first argument into help, version or a data path, and returns that path by pointer,
 * uncopied.
 */
#include "audit/arguments.h"

#include <cstring>

#include "platform/process.h"

namespace {

// A writable array, since open_data_file upper-cases the path it gets in place.
char default_data_path[] = "PITHIES.DAT";

} // namespace

AuditArguments audit_scan_arguments(int argc, char** argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return AuditArguments{false, false, default_data_path};
    char* argument = argv[1];
    if (process_asks_help(argument))
        return AuditArguments{true, false, nullptr};
    if (std::strcmp(argument, "--version") == 0)
        return AuditArguments{false, true, nullptr};
    return AuditArguments{false, false, argument};
}
