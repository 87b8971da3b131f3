/*
 * Replaces the global operator new and delete and, in glibc builds without a sanitizer, malloc,
 * calloc, realloc, memalign, aligned_alloc, posix_memalign and free. Each replacement forwards to
 * glibc's __libc_ functions or to malloc, and counts the call in per-thread counters while at
 * least one AllocationScope is alive on that thread. A scope snapshots the counters when built and
 * reports the growth since then. operator new calls malloc with insideOperatorNew set, so one new
 * counts once, not twice. The macros below choose at compile time which layers are replaced.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Under ASan or TSan the sanitizer runtime supplies malloc, so it is left alone here.
 #define TAVLIN_COUNT_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define TAVLIN_COUNT_MALLOC 0
 #endif
#endif
// TSan's runtime defines operator new and delete itself, strongly.
#if defined(__SANITIZE_THREAD__)
 #define TAVLIN_COUNT_NEW 0
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define TAVLIN_COUNT_NEW 0
 #endif
#endif
#ifndef TAVLIN_COUNT_NEW
 #define TAVLIN_COUNT_NEW 1
#endif
#ifndef TAVLIN_COUNT_MALLOC
 #if defined(__GLIBC__)
  // Only glibc exposes the __libc_ entry points the replacements forward to.
  #define TAVLIN_COUNT_MALLOC 1
 #else
  #define TAVLIN_COUNT_MALLOC 0
 #endif
#endif

namespace
{
// Plain thread-locals of trivial type: reading them never allocates.
thread_local int armedScopes = 0;
// These counters are never reset; scopes subtract their snapshot instead, so nested scopes on one
// thread each see their own share.
thread_local long allocationCount = 0;
thread_local long releaseCount = 0;
// Set while operator new runs, so that its own malloc underneath counts once.
thread_local bool insideOperatorNew = false;

// TAVLIN_TRAP_ALLOCATION=N stops a debugger at the counted allocation or release after the
// first N (a test's own probe allocations come first).
inline void trapWhenAsked() noexcept
{
    if (const auto* limit = std::getenv ("TAVLIN_TRAP_ALLOCATION"))
        if (allocationCount + releaseCount > std::atol (limit))
            __builtin_trap();
}

inline void countAllocation() noexcept
{
    // Calls made while no scope is armed on this thread pass through uncounted.
    if (armedScopes > 0)
    {
        ++allocationCount;
        trapWhenAsked();
    }
}

inline void countRelease (void* p) noexcept
{
    // free(nullptr) and delete of null are not counted as releases.
    if (p != nullptr && armedScopes > 0)
    {
        ++releaseCount;
        trapWhenAsked();
    }
}
} // namespace

#if TAVLIN_COUNT_MALLOC
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    if (! insideOperatorNew)
        countAllocation();
    return __libc_malloc (size);
}

// Counted whether or not operator new is running, unlike malloc.
void* calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

// A realloc counts as one allocation, even when it shrinks or frees the block.
void* realloc (void* p, std::size_t size)
{
    countAllocation();
    return __libc_realloc (p, size);
}

// FFTW and others allocate aligned blocks.
void* memalign (std::size_t alignment, std::size_t size)
{
    if (! insideOperatorNew)
        countAllocation();
    return __libc_memalign (alignment, size);
}

// Goes through memalign so the call is counted there, once.
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    return memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // Alignment must be a power of two and a multiple of the pointer size: 24 fails (24 & 23 is
    // 16), 16 passes.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

void free (void* p)
{
    if (! insideOperatorNew)
        countRelease (p);
    __libc_free (p);
}
}
#endif

#if TAVLIN_COUNT_NEW
namespace
{
// Counts first, then calls malloc with the flag set so that malloc does not count the same request
// again. A zero size asks for 1 byte so each call returns a distinct pointer.
void* allocate (std::size_t size)
{
    countAllocation();
    insideOperatorNew = true;
    auto* p = std::malloc (size == 0 ? 1 : size);
    insideOperatorNew = false;

    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs the size to be a multiple of the alignment: size 10 with alignment 16
    // gives (10 + 15) / 16 * 16 = 16.
    const auto rounded = (size + align - 1) / align * align;
    insideOperatorNew = true;
    // A zero size becomes one alignment unit; memalign underneath sees the flag and does not count
    // again.
    auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded);
    insideOperatorNew = false;

    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Counts the release, then frees with the flag set so that free does not count it a second time.
void release (void* p) noexcept
{
    countRelease (p);
    insideOperatorNew = true;
    std::free (p);
    insideOperatorNew = false;
}
} // namespace
#endif

// The snapshot is taken before arming, so the scope's own construction is not counted.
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
bool AllocationScope::countsMalloc() { return TAVLIN_COUNT_MALLOC != 0; }
bool AllocationScope::countsNew() { return TAVLIN_COUNT_NEW != 0; }

#if TAVLIN_COUNT_NEW

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn allocate's bad_alloc into a null return.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Every delete form, sized or aligned, ends in release and std::free; size and alignment arguments
// are ignored.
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
#endif
