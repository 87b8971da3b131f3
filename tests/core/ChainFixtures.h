#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/** Small plug-in chains written for the tests. */
namespace ChainFixtures
{
/** A whole-sample delay with a gain, per channel. */
class DelayChain
{
public:
    DelayChain (int delaySamples, int numChannels, float gain = 1.0f)
        : delay (delaySamples), gain (gain), history ((size_t) numChannels, std::vector<float> ((size_t) delaySamples + 1))
    {
    }

    void operator() (juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* samples = block.getWritePointer (ch);
            auto& line = history[(size_t) ch];
            auto pos = position;

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                line[(size_t) pos] = samples[i];
                const auto readPos = (pos + (int) line.size() - delay) % (int) line.size();
                samples[i] = gain * line[(size_t) readPos];
                pos = (pos + 1) % (int) line.size();
            }

            if (ch == block.getNumChannels() - 1)
                position = pos;
        }
    }

private:
    int delay;
    float gain;
    int position = 0;
    std::vector<std::vector<float>> history;
};

/** A peaking biquad (+6 dB at 1 kHz, Q 1), per channel. */
class PeakEq
{
public:
    PeakEq (double sampleRate, int numChannels) : state ((size_t) numChannels)
    {
        const auto a = std::pow (10.0, 6.0 / 40.0);
        const auto w0 = 2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
        const auto alpha = std::sin (w0) / 2.0;
        const auto a0 = 1.0 + alpha / a;
        b0 = (1.0 + alpha * a) / a0;
        b1 = -2.0 * std::cos (w0) / a0;
        b2 = (1.0 - alpha * a) / a0;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha / a) / a0;
    }

    void operator() (juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto& s = state[(size_t) ch];
            auto* samples = block.getWritePointer (ch);
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double x = samples[i];
                const double y = b0 * x + s.z1;
                s.z1 = b1 * x - a1 * y + s.z2;
                s.z2 = b2 * x - a2 * y;
                samples[i] = (float) y;
            }
        }
    }

private:
    struct State
    {
        double z1 = 0.0, z2 = 0.0;
    };
    double b0, b1, b2, a1, a2;
    std::vector<State> state;
};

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
