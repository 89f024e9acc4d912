/*
 * Prints the finding and its source position to stderr, then aborts.
 */
#include "fuzz/finding.h"

#include <cstdio>
#include <cstdlib>

namespace flash::fuzz {

void report_finding(char const* what, char const* file, int line)
{
    std::fprintf(stderr, "==FINDING== %s (%s:%d)\n", what, file, line);
    std::abort();
}

}
