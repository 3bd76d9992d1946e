// How the import tool ends.
#pragma once

// Every input imported; skipped binaries and rejected entries count as
// imported.
constexpr int import_exit_imported = 0;
// An input could not be read, or the output could not be written.
constexpr int import_exit_failed = 1;
// The command line is wrong.
constexpr int import_exit_usage = 2;
