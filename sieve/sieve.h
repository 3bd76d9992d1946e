// The sorting tool: copies each entry of a data file to pithies.ok when
// it fits a window on the current screen and to pithies.bad when it
// does not, with a spinning mark while it works.
#pragma once

// The whole program. Returns sieve_exit_sorted when every entry has
// been written; the help screen and every failure end the process with
// their message instead.
int sieve_main(int argc, char** argv);
