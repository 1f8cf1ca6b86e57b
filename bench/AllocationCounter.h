// Heap allocations counted across the benchmark process: the operator new of qm_bench is replaced by
// one that counts before it allocates.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
