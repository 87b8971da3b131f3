/*
 * Replaces the global operator new and delete of the test binary with malloc-backed versions that
 * count, per thread, each allocation and each release of a non-null pointer while at least one
 * AllocationScope is alive on that thread. A scope snapshots the thread's running totals when it
 * is constructed and reports the difference from them. Nested scopes share the same counters, so
 * an inner scope's traffic also shows in the outer one. The totals are never reset; counting only
 * pauses when the thread's last scope ends.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Number of live scopes on this thread. Counting runs while it is above zero, so it stops only
// when the outermost scope ends.
thread_local int armedScopes = 0;
thread_local long allocationCount = 0;
thread_local long releaseCount = 0;

// The allocation is counted before malloc is tried, so a request that then throws bad_alloc still
// shows up in the count.
void* allocate (std::size_t size)
{
    if (armedScopes > 0)
        ++allocationCount;

    // malloc may return null for a size of zero, which would read as failure here; asking for one
    // byte gives a zero-size new its own pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armedScopes > 0)
        ++allocationCount;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: for size 100 and alignment
    // 64, (100 + 63) / 64 * 64 = 128. A size of 0 rounds to 0 and is raised to one alignment
    // below.
    const auto rounded = (size + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting null releases nothing, so it is not counted against the allocations.
    if (p != nullptr && armedScopes > 0)
        ++releaseCount;

    std::free (p);
}
} // namespace

// The snapshot is taken before the scope is armed, so allocations() and releases() start at zero.
AllocationScope::AllocationScope()
    : allocationsAtStart (allocationCount), releasesAtStart (releaseCount)
{
    ++armedScopes;
}

AllocationScope::~AllocationScope()
{
    --armedScopes;
}

long AllocationScope::allocations() const { return allocationCount - allocationsAtStart; }
long AllocationScope::releases() const { return releaseCount - releasesAtStart; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
