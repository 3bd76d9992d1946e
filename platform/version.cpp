/*
 * Turns the version macro that the build must define into one constant, and prints it.
 */
#include "platform/version.h"

#include <cstdio>

#ifndef PITHIES_VERSION
#error "PITHIES_VERSION must name the package's version"
#endif

const char* const pithies_version = PITHIES_VERSION;

void version_write_line(const char* program)
{
    std::printf("%s (pithies) %s\n", program, pithies_version);
}
