#include "audit/arguments.h"

#include <cstring>

namespace {

char default_data_path[] = "PITHIES.DAT";

bool is_help_request(const char* argument)
{
    return argument[0] == '?' || (argument[0] != '\0' && argument[1] == '?') || std::strcmp(argument, "--help") == 0;
}

} // namespace

AuditArguments audit_scan_arguments(int argc, char** argv)
{
    if (argc < 2 || argv[1] == nullptr)
        return AuditArguments{false, false, default_data_path};
    char* argument = argv[1];
    if (is_help_request(argument))
        return AuditArguments{true, false, nullptr};
    if (std::strcmp(argument, "--version") == 0)
        return AuditArguments{false, true, nullptr};
    return AuditArguments{false, false, argument};
}
