#include "DelayLine.h"

#include <algorithm>
#include <cstring>

template <typename SampleType>
DelayLine<SampleType>::DelayLine (int numChannelsToUse)
    : numChannels (numChannelsToUse),
      channels ((size_t) numChannelsToUse),
      output ((size_t) numChannelsToUse),
      sameDelays ((size_t) numChannelsToUse, 0)
{
}

template <typename SampleType>
void DelayLine<SampleType>::reserve (int maxDelaySamples)
{
    maxDelay = std::max (0, maxDelaySamples);
    storage.assign ((size_t) maxDelay * (size_t) numChannels, SampleType());
    staleFrom = storage.size();

    for (size_t c = 0; c < channels.size(); ++c)
        sameDelays[c] = std::min (channels[c].delay, maxDelay);
    setDelays (sameDelays.data());
}

template <typename SampleType>
void DelayLine<SampleType>::setDelay (int delaySamples)
{
    std::fill (sameDelays.begin(), sameDelays.end(), delaySamples);
    setDelays (sameDelays.data());
}

template <typename SampleType>
size_t DelayLine<SampleType>::validPrefix() const noexcept
{
    // Ranges lie in channel order, so a channel that has passed once extends the prefix when
    // everything before it is valid.
    auto valid = staleFrom;
    for (const auto& channel : channels)
        if (channel.passed && channel.offset <= valid)
            valid = std::max (valid, channel.offset + (size_t) channel.delay);
    return valid;
}

template <typename SampleType>
void DelayLine<SampleType>::setDelays (const int* delaysPerChannel)
{
    // Behaves like resizing a vector of all channels' samples: what stays keeps its index,
    // what is added reads as zero (see processChannel). Only the leading indices that belong
    // to the same channel before and after stay valid: behind the first channel whose delay
    // changes, every range moves onto samples of another channel, which must not play.
    size_t sameChannel = 0;
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto oldDelay = (size_t) channels[c].delay;
        const auto newDelay = (size_t) juce::jlimit (0, maxDelay, delaysPerChannel[c]);
        sameChannel += std::min (oldDelay, newDelay);
        if (oldDelay != newDelay)
            break;
    }

    staleFrom = std::min (validPrefix(), sameChannel);

    size_t offset = 0;
    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& channel = channels[c];
        channel.delay = juce::jlimit (0, maxDelay, delaysPerChannel[c]);
        channel.offset = offset;
        channel.position = 0;
        channel.passed = false;
        offset += (size_t) channel.delay;
    }
}

template <typename SampleType>
int DelayLine<SampleType>::getLongestDelay() const noexcept
{
    int longest = 0;
    for (const auto& channel : channels)
        longest = std::max (longest, channel.delay);
    return longest;
}

template <typename SampleType>
void DelayLine<SampleType>::processChannel (Channel& channel, const SampleType* input, SampleType* out, int numSamples) noexcept
{
    if (channel.delay == 0)
    {
        std::memcpy (out, input, sizeof (SampleType) * (size_t) numSamples);
        return;
    }

    for (int done = 0; done < numSamples;)
    {
        const auto run = std::min (numSamples - done, channel.delay - channel.position);
        const auto start = channel.offset + (size_t) channel.position;
        auto* stored = storage.data() + start;

        // Until this pass reaches them, indices beyond the valid ones read as zeros.
        const auto valid = channel.passed ? (size_t) run
                                          : std::min ((size_t) run, staleFrom > start ? staleFrom - start : (size_t) 0);
        std::memcpy (out + done, stored, sizeof (SampleType) * valid);
        std::fill (out + done + valid, out + done + run, SampleType());
        std::memcpy (stored, input + done, sizeof (SampleType) * (size_t) run);

        done += run;
        channel.position += run;
        if (channel.position >= channel.delay)
        {
            channel.position = 0;
            channel.passed = true;
        }
    }
}

template <typename SampleType>
const SampleType* DelayLine<SampleType>::filter (const SampleType* frame)
{
    if (getLongestDelay() == 0)
        return frame;

    for (int c = 0; c < numChannels; ++c)
        processChannel (channels[(size_t) c], frame + c, output.data() + c, 1);

    return output.data();
}

template <typename SampleType>
void DelayLine<SampleType>::process (const SampleType* const* input, SampleType* const* out, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
        processChannel (channels[(size_t) c], input[c], out[c], numSamples);
}

template class DelayLine<float>;
