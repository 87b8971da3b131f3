/*
 * Implements a single-producer, single-consumer FIFO of multi-channel frames. Storage is
 * channel-major, and frames are placed at counter modulo capacity. The producer publishes with a
 * release store of writeCount. The consumer copies first, then commits by compare-and-exchange on
 * readCount. Overwrite and clear also move readCount, so the consumer retries whenever readCount
 * changed while it copied. Samples are relaxed atomics, so such an overlap is never a data race.
 */
#include "LockFreeQueue.h"

namespace
{
// Relaxed copies to and from the atomic samples, four per step: the loop's own counting and
// branching was most of the cost of a block's copy.
template <typename SampleType>
void storeRun (std::atomic<SampleType>* to, const SampleType* from, int count) noexcept
{
    // Blocks of four; the second loop copies the 0–3 left over.
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        to[i].store (from[i], std::memory_order_relaxed);
        to[i + 1].store (from[i + 1], std::memory_order_relaxed);
        to[i + 2].store (from[i + 2], std::memory_order_relaxed);
        to[i + 3].store (from[i + 3], std::memory_order_relaxed);
    }
    for (; i < count; ++i)
        to[i].store (from[i], std::memory_order_relaxed);
}

template <typename SampleType>
void loadRun (SampleType* to, const std::atomic<SampleType>* from, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        to[i] = from[i].load (std::memory_order_relaxed);
        to[i + 1] = from[i + 1].load (std::memory_order_relaxed);
        to[i + 2] = from[i + 2].load (std::memory_order_relaxed);
        to[i + 3] = from[i + 3].load (std::memory_order_relaxed);
    }
    for (; i < count; ++i)
        to[i] = from[i].load (std::memory_order_relaxed);
}
} // namespace

template <typename SampleType>
LockFreeQueue<SampleType>::LockFreeQueue (size_t capacityToUse, size_t numChannelsToUse)
    : capacity ((int) capacityToUse),
      numChannels ((int) numChannelsToUse),
      storage (new Sample[capacityToUse * numChannelsToUse]),
      frame (new SampleType[numChannelsToUse]())
{
    jassert (capacity > 1 && numChannels > 0);

    // Every sample starts at zero. A read never returns uninitialised data, even when it overlaps
    // a discard.
    for (size_t i = 0; i < capacityToUse * numChannelsToUse; ++i)
        storage[i].store (SampleType(), std::memory_order_relaxed);
}

template <typename SampleType>
int LockFreeQueue<SampleType>::addToFifo (const SampleType* const* source, int channelsGiven, int numFrames, bool overwrite)
{
    // One frame always stays free. With capacity 1024, a block of at most 1023 frames is accepted.
    if (numFrames <= 0 || numFrames > capacity - 1)
        return 0;

    // Relaxed, since only the producer writes this counter.
    const auto written = writeCount.load (std::memory_order_relaxed);
    auto read = readCount.load (std::memory_order_acquire);

    for (;;)
    {
        // Example: capacity 8, written 10, read 4 leaves 7 − 6 = 1 free. For 3 frames, read moves
        // to 4 + 2 = 6.
        const auto freeRoom = (uint64_t) (capacity - 1) - (written - read);

        if (freeRoom >= (uint64_t) numFrames)
            break;

        if (! overwrite)
            return 0;

        // Discard exactly the oldest frames that are in the way. Fails when the consumer moved
        // meanwhile; then look again.
        const auto discarded = read + ((uint64_t) numFrames - freeRoom);
        // On failure, read is reloaded with the consumer's newer value, and the room is computed
        // again.
        if (readCount.compare_exchange_weak (read, discarded, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }

    // Orders the discard before the stores below for a consumer that checks its copy.
    std::atomic_thread_fence (std::memory_order_release);

    // Extra source channels are ignored, and storage channels without a source keep their old
    // samples.
    const auto channelsToWrite = juce::jmin (channelsGiven, numChannels);
    // Example: written 13, capacity 8 gives start 5. Five frames give a first run of 3 and a
    // wrapped run of 2.
    const auto start = (int) (written % (uint64_t) capacity);
    const auto firstRun = juce::jmin (numFrames, capacity - start);

    for (int ch = 0; ch < channelsToWrite; ++ch)
    {
        auto* channel = storage.get() + (size_t) ch * (size_t) capacity;
        const auto* samples = source[ch];

        storeRun (channel + start, samples, firstRun);
        storeRun (channel, samples + firstRun, numFrames - firstRun);
    }

    // The release store publishes the samples stored above before the consumer can count them as
    // ready.
    writeCount.store (written + (uint64_t) numFrames, std::memory_order_release);
    return numFrames;
}

template <typename SampleType>
int LockFreeQueue<SampleType>::readFromFifo (SampleType* const* destination, int channelsWanted, int numFrames, bool consume)
{
    const auto channelsToRead = juce::jmin (channelsWanted, numChannels);

    for (;;)
    {
        auto read = readCount.load (std::memory_order_acquire);
        const auto written = writeCount.load (std::memory_order_acquire);
        // More than the storage holds means the producer discarded after `read` was loaded.
        if (written - read > (uint64_t) (capacity - 1))
            continue;

        const auto ready = (int) (written - read);
        // A negative count takes everything ready. On an empty queue that is 0, and 0 is returned.
        const auto wanted = numFrames < 0 ? ready : numFrames;

        if (wanted > ready || wanted == 0)
            return 0;

        // A null destination copies nothing, so the call only commits, or peeks at, the count.
        if (destination != nullptr)
        {
            const auto start = (int) (read % (uint64_t) capacity);
            const auto firstRun = juce::jmin (wanted, capacity - start);

            for (int ch = 0; ch < channelsToRead; ++ch)
            {
                const auto* channel = storage.get() + (size_t) ch * (size_t) capacity;
                auto* samples = destination[ch];

                loadRun (samples, channel + start, firstRun);
                loadRun (samples + firstRun, channel, wanted - firstRun);
            }
        }

        // If the producer discarded frames while we copied, it may have overwritten them: the
        // read counter then differs and the copy is repeated with what is there now.
        std::atomic_thread_fence (std::memory_order_acquire);

        if (consume)
        {
            // The commit fails if the producer discarded during the copy; the loop then copies
            // again from the new position.
            if (readCount.compare_exchange_strong (read, read + (uint64_t) wanted, std::memory_order_acq_rel, std::memory_order_relaxed))
                return wanted;
        }
        else if (readCount.load (std::memory_order_relaxed) == read)
        {
            return wanted;
        }
    }
}

template <typename SampleType>
const SampleType* LockFreeQueue<SampleType>::dequeue()
{
    // The frame buffer is reused, so each call overwrites the previous frame.
    auto* destination = frame.get();

    for (;;)
    {
        auto read = readCount.load (std::memory_order_acquire);
        const auto written = writeCount.load (std::memory_order_acquire);

        if (written == read)
            return nullptr;

        for (int ch = 0; ch < numChannels; ++ch)
            destination[ch] = slot (ch, read).load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        // Same commit as readFromFifo, one frame at a time.
        if (readCount.compare_exchange_strong (read, read + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return destination;
    }
}

template <typename SampleType>
int LockFreeQueue<SampleType>::getNumReady() const
{
    const auto read = readCount.load (std::memory_order_acquire);
    const auto written = writeCount.load (std::memory_order_acquire);
    // The two loads are not taken together, so from another thread the result is only an estimate.
    return (int) (written - read);
}

template <typename SampleType>
void LockFreeQueue<SampleType>::clear()
{
    // jmax keeps the counter from moving back if the producer has already discarded past
    // writeCount's loaded value. The loop retries until the exchange succeeds.
    auto read = readCount.load (std::memory_order_acquire);

    // The producer may discard concurrently; it only ever moves the counter forward.
    while (! readCount.compare_exchange_weak (read, juce::jmax (read, writeCount.load (std::memory_order_acquire)),
                                              std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
}

template class LockFreeQueue<float>;
