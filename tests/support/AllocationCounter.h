#pragma once

/** Counts heap traffic of the current thread while a scope is alive: operator new and delete,
    and malloc, calloc, realloc and free underneath them (JUCE's HeapBlock, and so AudioBuffer,
    allocates with malloc). Linked into every test binary.

    Sanitizer runtimes own malloc themselves; in those builds only operator new and delete are
    counted and countsMalloc() is false. TSan's runtime owns operator new and delete as well: a
    TSan build counts nothing, and countsNew() is false. */
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();

    long allocations() const;
    long releases() const;

    static bool countsMalloc();
    static bool countsNew();

private:
    long allocationsAtStart, releasesAtStart;
};
