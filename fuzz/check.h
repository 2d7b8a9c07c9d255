// How a fuzzer fails: an abort, which libFuzzer reports with the input.
#pragma once

#include <cstdlib>

inline void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}
