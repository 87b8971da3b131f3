#pragma once

/** Counts heap allocations and releases made by the current thread while a scope is alive.
    The global operator new and delete of this test binary feed it. */
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();

    long allocations() const;
    long releases() const;

private:
    long allocationsAtStart, releasesAtStart;
};
