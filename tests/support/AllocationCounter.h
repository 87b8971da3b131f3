#pragma once

/** Counts heap traffic of the current thread while a scope is alive: operator new and delete,
    and malloc, calloc, realloc and free underneath them (JUCE's HeapBlock, and so AudioBuffer,
    allocates with malloc). Linked into every test binary.

    Sanitizer runtimes own malloc themselves; in those builds only operator new and delete are
    counted and countsMalloc() is false. */
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();

    long allocations() const;
    long releases() const;

    static bool countsMalloc();

private:
    long allocationsAtStart, releasesAtStart;
};
