#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A whole-sample delay of several channels, fed one frame at a time.

    Storage for the largest delay is reserved up front (message thread), so that changing the
    delay on the audio thread never allocates. A delay beyond the reserve is clamped to it.
    Not thread-safe: setDelay and filter run on the same thread. */
template <typename SampleType>
class DelayLine
{
public:
    explicit DelayLine (int numChannels);
    virtual ~DelayLine() = default;

    /** Message thread, audio stopped: makes room for delays up to maxDelaySamples. */
    void reserve (int maxDelaySamples);

    /** Samples kept where they are, grown storage reads as zeros, position back to 0.
        Constant time: growth is not filled here (a 10 s delay at a high rate would cost one
        audio block several milliseconds); samples beyond the old size read as zero until the
        first pass over the new storage has overwritten them. */
    void setDelay (int delaySamples);

    /** The frame delayed by the current delay; with no delay, the given frame itself. */
    const SampleType* filter (const SampleType* frame);

    int getDelay() const noexcept { return delay; }
    int getMaxDelay() const noexcept { return maxDelay; }

private:
    const int numChannels;
    int delay = 0;
    int maxDelay = 0;
    int position = 0;
    // Indices at or beyond this hold stale samples until the current pass overwrites them.
    size_t staleFrom = 0;
    std::vector<SampleType> storage; // channel c at [c * delay, (c + 1) * delay)
    std::vector<SampleType> output;

    JUCE_LEAK_DETECTOR (DelayLine)
};

extern template class DelayLine<float>;
