/*
 * Passes the command line to import_main and exits with its result.
 */
#include "import/import.h"

int main(int argc, char** argv)
{
    return import_main(argc, argv);
}
