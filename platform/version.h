// The version of the four programs. It is written once, as the build's
// project version, and every help screen, --version line and manual
// page takes it from there.
#pragma once

// The version as text, "2.2".
extern const char* const pithies_version;

// Writes "<program> (pithies) <version>" and a line feed to standard
// output: the --version line of every program.
void version_write_line(const char* program);
