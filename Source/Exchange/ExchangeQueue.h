#pragma once

#include "LockFreeQueue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** One group's exchange FIFO: a LockFreeQueue that grows to fit the longest host block.

    The pre instance writes a whole host block before the post instance reads it, so the FIFO
    must hold at least one block; a longer block loses its start. Instances make room in
    prepareToPlay, while the partner's audio thread may be running: a larger queue replaces
    the current one with a single atomic store, and the replaced one stays alive until the
    process ends, for an audio thread that may still be inside it. Frames not yet read from the
    replaced queue are lost once, at a re-preparation. */
class ExchangeQueue
{
public:
    ExchangeQueue (int initialCapacity, int numChannels);

    /** Any thread but the audio thread: makes sure a host block of `frames` fits, with room
        for the previous block's frames too. Allocates when it grows; never shrinks. */
    void fitBlock (int frames);

    /** Audio threads: the current queue. Take it once per block and use that reference. */
    LockFreeQueue<float>& get() noexcept { return *current.load (std::memory_order_acquire); }

    // Forwarded to the current queue.
    int addToFifo (const float* const* source, int channels, int frames, bool overwrite)
    {
        return get().addToFifo (source, channels, frames, overwrite);
    }
    int readFromFifo (float* const* destination, int channels, int frames, bool consume)
    {
        return get().readFromFifo (destination, channels, frames, consume);
    }
    int getNumReady() { return get().getNumReady(); }
    int getCapacity() { return get().getCapacity(); }
    void clear() { get().clear(); }

private:
    const int numChannels;
    std::mutex growing;
    std::vector<std::unique_ptr<LockFreeQueue<float>>> queues; // the current one last
    std::atomic<LockFreeQueue<float>*> current { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExchangeQueue)
};
