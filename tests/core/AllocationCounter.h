#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while armed. The test binary replaces
    the global operator new for this. */
namespace AllocationCounter
{
void arm();
size_t disarm(); // returns the allocations since arm()

struct Scope
{
    Scope() { arm(); }
    ~Scope() { disarm(); }
};
} // namespace AllocationCounter
