// What the import tool says about itself: --help, --version, and the
// hint after a usage error.
#pragma once

// The usage and the options, on standard output.
void import_show_help();

// The program's name, package and version, on standard output.
void import_show_version();

// "Try 'pimport --help' ...", on standard error, after a usage error.
void import_show_hint();
