// Records the largest single heap allocation made while a LargestAllocation is alive, so tests
// can check that damaged input never makes the reader allocate more than the file justifies.
#pragma once

#include <cstddef>

namespace tarnwick::test {

class LargestAllocation {
  public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t Bytes() const;
};

}  // namespace tarnwick::test
