/*
 * Delays each channel of a frame stream by a whole number of samples. Storage is channel-major:
 * channel c uses delay samples starting at c × delay, and all channels share one circular
 * position. reserve allocates for the largest delay; setDelay clamps to it and zeroes newly
 * exposed samples. filter swaps one frame in and returns the frame from delay samples earlier.
 */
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
    storage.resize ((size_t) maxDelay * (size_t) numChannels);
    // Keeps the current delay within the new maximum, and resets the position.
    setDelay (std::min (delay, maxDelay));
}

template <typename SampleType>
void DelayLine<SampleType>::setDelay (int delaySamples)
{
    const auto newDelay = juce::jlimit (0, maxDelay, delaySamples);
    const auto oldSize = (size_t) delay * (size_t) numChannels;
    const auto newSize = (size_t) newDelay * (size_t) numChannels;

    // Behaves like resizing a vector of delay x channels samples: what stays keeps its index,
    // what is added starts at zero.
    if (newSize > oldSize)
        std::fill (storage.begin() + (std::ptrdiff_t) oldSize, storage.begin() + (std::ptrdiff_t) newSize, SampleType());

    delay = newDelay;
    // Restarts the circular position, so the next frame uses index 0 of each channel's run.
    position = 0;
}

template <typename SampleType>
const SampleType* DelayLine<SampleType>::filter (const SampleType* frame)
{
    // A zero delay returns the caller's own frame, not the internal output buffer.
    if (delay == 0)
        return frame;

    for (int c = 0; c < numChannels; ++c)
    {
        // Example: delay 4, channel 1, position 2 gives index 6.
        auto& stored = storage[(size_t) (position + c * delay)];
        output[(size_t) c] = stored;
        stored = frame[c];
    }

    if (++position >= delay)
        position = 0;

    // The returned frame stays valid until the next call overwrites the output buffer.
    return output.data();
}

template class DelayLine<float>;
