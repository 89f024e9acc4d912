#pragma once
// A finding that is not a crash: a broken promise of the engine (a written tag that reads back
// differently, a decoder that hands out more than its data holds). It aborts, so that libFuzzer
// keeps the input as it keeps a crash.

namespace flash::fuzz {

[[noreturn]] void report_finding(char const* what, char const* file, int line);

}

#define FUZZ_CHECK(condition, what)                                  \
    do {                                                             \
        if (!(condition))                                            \
            ::flash::fuzz::report_finding(what, __FILE__, __LINE__); \
    } while (0)
