#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A whole-sample delay of several channels, each channel with a delay of its own.

    Storage for the largest delay is reserved up front (message thread), so that changing the
    delays on the audio thread never allocates. A delay beyond the reserve is clamped to it.
    Not thread-safe: setDelay, filter and process run on the same thread. */
template <typename SampleType>
class DelayLine
{
public:
    explicit DelayLine (int numChannels);
    virtual ~DelayLine() = default;

    /** Message thread, audio stopped: makes room for delays up to maxDelaySamples per channel. */
    void reserve (int maxDelaySamples);

    /** The same delay on every channel. */
    void setDelay (int delaySamples);

    /** One delay per channel (numChannels values). The channels lie one after the other in one
        storage (channel c from the sum of the delays before it); a change behaves like resizing
        that storage: samples kept where they are, growth reads as zeros, positions back to 0.
        Constant time: growth is not filled here (a 10 s delay at a high rate would cost one
        audio block several milliseconds); samples beyond the old size read as zero until the
        first pass over the new storage has overwritten them. */
    void setDelays (const int* delaysPerChannel);

    /** The frame delayed by the current delays; with no delay at all, the given frame itself. */
    const SampleType* filter (const SampleType* frame);

    /** numSamples frames of every channel at once, the same as filter() frame by frame.
        `input` and `output` hold numChannels pointers to distinct arrays. */
    void process (const SampleType* const* input, SampleType* const* output, int numSamples);

    /** The delay of channel 0 (of every channel after setDelay). */
    int getDelay() const noexcept { return channels.front().delay; }
    int getDelay (int channel) const noexcept { return channels[(size_t) channel].delay; }
    int getLongestDelay() const noexcept;
    int getMaxDelay() const noexcept { return maxDelay; }

private:
    struct Channel
    {
        int delay = 0;
        size_t offset = 0;    // where its range starts in the storage
        int position = 0;     // next read and write index within its range
        bool passed = false;  // its whole range was written since the last change of delays
    };

    /** How many leading storage indices hold valid samples now. */
    size_t validPrefix() const noexcept;
    void processChannel (Channel& channel, const SampleType* input, SampleType* output, int numSamples) noexcept;

    const int numChannels;
    int maxDelay = 0;
    std::vector<Channel> channels;
    // Indices at or beyond this hold stale samples in a channel whose current pass has not
    // reached them yet.
    size_t staleFrom = 0;
    std::vector<SampleType> storage;
    std::vector<SampleType> output;
    std::vector<int> sameDelays;

    JUCE_LEAK_DETECTOR (DelayLine)
};

extern template class DelayLine<float>;
