// The checking tool's command line.
#pragma once

struct AuditArguments {
    bool help;         // the first argument asks for the help screen
    bool version;      // the first argument is --version
    char* data_path;   // the data file to read, when neither
};

// Looks at argv[1] alone: none gives the default data file, a help
// request (an argument whose first or second character is ?, so ?, /?,
// -? and x? all ask, and the word --help) gives help, the word
// --version the version, and anything else is the data path, as
// typed. The path is used where it stands, whatever its length; the
// tool opens it as typed and then upper-cases it in place for its
// messages.
AuditArguments audit_scan_arguments(int argc, char** argv);
