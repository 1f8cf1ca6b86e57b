#pragma once

#include <cstdlib>

namespace qm::fuzz {

// Stops the run as a crash, which the fuzzer reports with the input, when a property that must hold
// for every input does not.
inline void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace qm::fuzz
