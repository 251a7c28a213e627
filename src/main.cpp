/*
 * Hands the command line to runQuox and exits with its result.
 */
#include "shell/app.h"

int main(int argc, char** argv)
{
    return runQuox(argc, argv);
}
