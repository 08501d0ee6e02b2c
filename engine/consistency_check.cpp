/*
 * Prints one line to stderr, then aborts, so destructors and exit handlers never run.
 */
#include "engine/consistency_check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void ConsistencyFailure(const char* expression, const char* source, int line) {
    std::fprintf(stderr, "Consistency check failed: %s, %s, line %d\n", expression, source, line);
    std::abort();
}

}  // namespace engine
