/*
 * Replaces the global operator new and delete with malloc and free so allocations can be counted
 * per thread: arm resets this thread's count and starts counting, disarm stops and returns it.
 * thread_local state keeps other threads' allocations out of the count.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local size_t count = 0;

void* allocate (size_t size)
{
    if (armed)
        ++count;

    // A zero-size request asks for one byte so malloc returns a distinct pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
void arm()
{
    count = 0;
    armed = true;
}

size_t disarm()
{
    armed = false;
    return count;
}
} // namespace AllocationCounter

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
// The nothrow form counts the same but returns null on failure instead of throwing.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    if (armed)
        ++count;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
