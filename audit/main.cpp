/*
 * Hands the command line to audit_main and returns its exit code.
 */
#include "audit/audit.h"

int main(int argc, char** argv)
{
    return audit_main(argc, argv);
}
