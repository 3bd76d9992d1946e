/*
 * Hands the command line to viewer_main and returns its exit code.
 */
#include "viewer/viewer.h"

int main(int argc, char** argv)
{
    return viewer_main(argc, argv);
}
