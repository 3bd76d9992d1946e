// The sorting tool's command line: only the first argument counts.
#pragma once

struct SieveArguments {
    bool help;          // the first argument asks for the help screen
    bool version;       // the first argument is --version
    char* data_path;    // writable, so the path can be upper-cased for show
};

// No argument: "pithies.dat". A first argument whose first or second
// character is '?', or that is the word --help, asks for help; the word
// --version asks for the version. Any other is the data path, exactly
// as typed and of any length.
SieveArguments sieve_scan_arguments(int argc, char** argv);
