#pragma once

#include <string_view>

#include "engine/base/Log.h"

namespace qm::fuzz {

// Keeps the engine log's lines to itself from the first input on, for a target that needs no
// FuzzEnvironment: each of thousands of inputs would print its own.
inline void quietLog() {
    static const bool quiet = [] {
        Log::setSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
}

}  // namespace qm::fuzz
