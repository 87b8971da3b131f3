#include "DelayLine.h"

#include <algorithm>

template <typename SampleType>
DelayLine<SampleType>::DelayLine (int numChannelsToUse)
    : numChannels (numChannelsToUse), output ((size_t) numChannelsToUse)
{
}

template <typename SampleType>
void DelayLine<SampleType>::reserve (int maxDelaySamples)
{
    maxDelay = std::max (0, maxDelaySamples);
    storage.assign ((size_t) maxDelay * (size_t) numChannels, SampleType());
    staleFrom = storage.size();
    setDelay (std::min (delay, maxDelay));
}

template <typename SampleType>
void DelayLine<SampleType>::setDelay (int delaySamples)
{
    const auto newDelay = juce::jlimit (0, maxDelay, delaySamples);
    const auto oldSize = (size_t) delay * (size_t) numChannels;
    const auto newSize = (size_t) newDelay * (size_t) numChannels;

    // Behaves like resizing a vector of delay x channels samples: what stays keeps its index,
    // what is added reads as zero (see filter).
    if (newSize > oldSize)
        staleFrom = std::min (staleFrom, oldSize);

    delay = newDelay;
    position = 0;
}

template <typename SampleType>
const SampleType* DelayLine<SampleType>::filter (const SampleType* frame)
{
    if (delay == 0)
        return frame;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto index = (size_t) position + (size_t) c * (size_t) delay;
        auto& stored = storage[index];
        output[(size_t) c] = index < staleFrom ? stored : SampleType();
        stored = frame[c];
    }

    if (++position >= delay)
    {
        // Every index below delay x channels has now been written.
        position = 0;
        staleFrom = storage.size();
    }

    return output.data();
}

template class DelayLine<float>;
