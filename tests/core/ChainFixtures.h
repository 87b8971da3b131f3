/*
 * Wraps reference processors and a soft clipper as callables that change one audio block in place,
 * so a test can run a chain stage as chain (block) between a pre and a post instance.
 */
#pragma once

#include "Harness/ReferenceProcessors.h"

#include <cmath>

/** Small plug-in chains for the tests, as callables on one block. */
namespace ChainFixtures
{
struct DelayChain : ReferenceProcessors::WholeSampleDelay
{
    using WholeSampleDelay::WholeSampleDelay;
    void operator() (juce::AudioBuffer<float>& block) { process (block); }
};

struct PeakEq : ReferenceProcessors::PeakingBiquad
{
    PeakEq (double sampleRate, int numChannels) : PeakingBiquad (sampleRate, numChannels, 1000.0, 6.0, 1.0) {}
    void operator() (juce::AudioBuffer<float>& block) { process (block); }
};

// Scaling by 4 before tanh and back after keeps small samples nearly unchanged and every output
// within plus or minus 0.25.
inline void softClip (juce::AudioBuffer<float>& block)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getWritePointer (ch);
        for (int i = 0; i < block.getNumSamples(); ++i)
            samples[i] = std::tanh (4.0f * samples[i]) / 4.0f;
    }
}
} // namespace ChainFixtures
