/*
 * Hands the command line to sieve_main and returns its exit code.
 */
#include "sieve/sieve.h"

int main(int argc, char** argv)
{
    return sieve_main(argc, argv);
}
