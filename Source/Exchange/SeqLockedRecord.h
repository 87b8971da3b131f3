#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

/** A byte-copyable record shared between one writer and any number of readers without a lock.
    The writer bumps a sequence counter around its copy; a reader that finds the counter odd or
    changed has seen a write in progress and does not take the copy. The bytes are held as
    relaxed atomic words, so an overlapping copy is never a data race. */
template <typename Record>
class SeqLockedRecord
{
    static_assert (std::is_trivially_copyable_v<Record>);

public:
    SeqLockedRecord() { publish (Record {}); }

    /** Writer thread. */
    void publish (const Record& record) noexcept
    {
        uint64_t buffer[numWords] = {};
        std::memcpy (buffer, &record, sizeof (Record));

        const auto sequence = sequenceNumber.load (std::memory_order_relaxed);
        sequenceNumber.store (sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        for (size_t i = 0; i < numWords; ++i)
            words[i].store (buffer[i], std::memory_order_relaxed);

        sequenceNumber.store (sequence + 2, std::memory_order_release);
    }

    /** Any thread, never waits. Returns false (and leaves `out` alone) when a write overlapped. */
    bool tryRead (Record& out) const noexcept
    {
        const auto before = sequenceNumber.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;

        uint64_t buffer[numWords];
        for (size_t i = 0; i < numWords; ++i)
            buffer[i] = words[i].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequenceNumber.load (std::memory_order_relaxed) != before)
            return false;

        std::memcpy (&out, buffer, sizeof (Record));
        return true;
    }

private:
    static constexpr size_t numWords = (sizeof (Record) + sizeof (uint64_t) - 1) / sizeof (uint64_t);

    std::atomic<uint32_t> sequenceNumber { 0 };
    std::atomic<uint64_t> words[numWords];
};
