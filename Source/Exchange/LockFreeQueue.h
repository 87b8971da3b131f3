#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** Single-producer single-consumer FIFO of multi-channel sample frames.

    Reads and writes are all-or-nothing: a block is taken or written whole, or not at all.
    At most capacity - 1 frames are ready at a time.

    The producer may discard the oldest frames to make room (overwrite) and the consumer may
    clear the queue, each while the other side is running. Positions are therefore 64-bit
    frame counters: the consumer advances the read counter with a compare-and-exchange and
    checks after copying that the producer did not discard (and then overwrite) what it copied;
    samples are relaxed atomics so that such an overlap is never a data race. */
template <typename SampleType>
class LockFreeQueue
{
public:
    LockFreeQueue (size_t capacity, size_t numChannels);

    /** Producer thread. Returns numFrames, or 0 when nothing was written. */
    int addToFifo (const SampleType* const* source, int numChannels, int numFrames, bool overwrite);

    /** Consumer thread. A negative count reads every ready frame; destination may be null.
        Returns the number of frames read, or 0 when fewer than asked for are ready. */
    int readFromFifo (SampleType* const* destination, int numChannels, int numFrames, bool consume);

    /** Consumer thread. One frame of getNumChannels() samples, valid until the next call, or null. */
    const SampleType* dequeue();

    /** Consumer thread (or any thread, as an estimate). */
    int getNumReady() const;

    int getCapacity() const noexcept { return capacity; }
    int getNumChannels() const noexcept { return numChannels; }

    /** Consumer thread: drops every ready frame. */
    void clear();

private:
    using Sample = std::atomic<SampleType>;

    Sample& slot (int channel, uint64_t frameIndex) noexcept
    {
        return storage[(size_t) channel * (size_t) capacity + (size_t) (frameIndex % (uint64_t) capacity)];
    }

    const int capacity;
    const int numChannels;
    std::unique_ptr<Sample[]> storage;
    std::unique_ptr<SampleType[]> frame;

    std::atomic<uint64_t> writeCount { 0 }; // frames ever written; producer only
    std::atomic<uint64_t> readCount { 0 };  // frames ever consumed or discarded

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockFreeQueue)
};

extern template class LockFreeQueue<float>;
