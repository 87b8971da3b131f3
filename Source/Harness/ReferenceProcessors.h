/*
 * Two in-place processors with exact, simple responses: a whole-sample delay with a gain, kept in
 * a ring buffer per channel, and an RBJ peaking biquad in transposed direct form II. Each keeps
 * state for the channel count given at construction, and channels beyond that count pass through
 * unchanged.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

/** Small, exactly known processors that stand in for plug-ins under test: the tests and the
    chain tool's built-in reference chain use them. Message or worker thread; they allocate
    only when constructed. */
namespace ReferenceProcessors
{
/** A whole-sample delay with a gain, per channel. */
class WholeSampleDelay
{
public:
    // Each ring holds delay + 1 samples, so a delay of 0 still has a one-sample ring.
    WholeSampleDelay (int delaySamples, int numChannels, float gainToApply = 1.0f)
        : delay (delaySamples), gain (gainToApply),
          lines ((size_t) numChannels, std::vector<float> ((size_t) delaySamples + 1, 0.0f))
    {
    }

    void process (juce::AudioBuffer<float>& block)
    {
        const auto length = delay + 1;
        const auto n = block.getNumSamples();

        for (int ch = 0; ch < block.getNumChannels() && ch < (int) lines.size(); ++ch)
        {
            auto* samples = block.getWritePointer (ch);
            auto& line = lines[(size_t) ch];
            auto pos = position;

            for (int i = 0; i < n; ++i)
            {
                line[(size_t) pos] = samples[i];
                // Writes the input at pos, then reads the next slot, which was written delay
                // samples ago. With delay 2 the ring has 3 slots, and sample 0 comes out at i = 2.
                // With delay 0 the slot read is the one just written.
                samples[i] = gain * line[(size_t) ((pos + 1) % length)];
                pos = (pos + 1) % length;
            }
        }

        // Every channel starts from the same position, so it advances once per block, after all
        // channels are done.
        position = (position + n) % length;
    }

    int getDelay() const noexcept { return delay; }

private:
    int delay;
    float gain;
    int position = 0;
    std::vector<std::vector<float>> lines;
};

/** A peaking biquad (RBJ cookbook), per channel. */
class PeakingBiquad
{
public:
    PeakingBiquad (double sampleRate, int numChannels, double frequency = 1000.0, double gainDb = 6.0, double q = 1.0)
        : state ((size_t) numChannels)
    {
        // A is the square root of the linear peak gain: 6 dB gives 10^0.15, about 1.41.
        const auto a = std::pow (10.0, gainDb / 40.0);
        const auto w0 = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const auto alpha = std::sin (w0) / (2.0 * q);
        const auto a0 = 1.0 + alpha / a;
        b0 = (1.0 + alpha * a) / a0;
        b1 = -2.0 * std::cos (w0) / a0;
        b2 = (1.0 - alpha * a) / a0;
        // In a peaking filter the feedback a1 equals the feedforward b1.
        a1 = b1;
        a2 = (1.0 - alpha / a) / a0;
    }

    void process (juce::AudioBuffer<float>& block)
    {
        for (int ch = 0; ch < block.getNumChannels() && ch < (int) state.size(); ++ch)
        {
            auto& s = state[(size_t) ch];
            auto* samples = block.getWritePointer (ch);

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double x = samples[i];
                // Transposed direct form II: two state values per channel, kept in double
                // precision, carry the past terms between samples and between blocks.
                const auto y = b0 * x + s.z1;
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
} // namespace ReferenceProcessors
