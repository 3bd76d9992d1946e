// The import tool: reads collections of quotations (fortune files, or
// one quotation a line) and writes one data file whose every entry fits
// the screen.
#pragma once

// The whole program; returns its exit code (exit_codes.h). A failure
// part-way ends the process itself, with its message written and the
// output left as it was.
int import_main(int argc, char** argv);
