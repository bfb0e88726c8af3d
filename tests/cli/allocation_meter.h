// Counts the bytes the program holds through operator new, for tests that
// bound what a piece of the host keeps. The meter replaces the global
// operator new and delete of the test program.
#pragma once

#include <cstddef>

namespace kelvane::cli::testing {

// The most bytes held at once from its construction on, above those held
// at its construction.
class AllocationPeak {
public:
    AllocationPeak();
    size_t Bytes() const;
};

}  // namespace kelvane::cli::testing
