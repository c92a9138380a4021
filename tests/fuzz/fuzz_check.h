// The fuzzers' assertion: an abort that names the broken promise, a finding like a sanitizer
// report.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FuzzCheck(condition)                                                                    \
    ((condition) ? (void)0                                                                      \
                 : (std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__), \
                    std::abort()))
