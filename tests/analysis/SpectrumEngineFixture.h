#pragma once

#include "Analysis/SpectrumAnalysisEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace tavlin::test
{
/** An engine on its own queue, fed by the test thread and run pass by pass, as the worker
    would after each batch of audio blocks. */
class SpectrumEngineFixture
{
public:
    using Frame = std::array<float, 4>; // A left, A right, B left, B right
    using Signal = std::function<Frame (int64_t sample)>;

    explicit SpectrumEngineFixture (int fftOrder = 10, double sampleRate = 48000.0)
    {
        parameter.fftOrder = fftOrder;
        parameter.slope = 0.0f;
        engine = std::make_unique<SpectrumAnalysisEngine> (parameter, queue);
        engine->prepare (sampleRate);
    }

    /** Appends `count` frames of the signal, running a pass after every `chunk` frames. */
    void feed (int64_t count, int chunk = 4096)
    {
        std::array<std::vector<float>, 4> block;
        for (auto& channel : block)
            channel.resize ((size_t) chunk);
        const float* pointers[4] = { block[0].data(), block[1].data(), block[2].data(), block[3].data() };

        while (count > 0)
        {
            const auto n = (int) std::min<int64_t> (count, chunk);
            for (int i = 0; i < n; ++i)
            {
                const auto frame = signal (position++);
                for (size_t c = 0; c < 4; ++c)
                    block[c][(size_t) i] = frame[c];
            }

            EXPECT_EQ (queue.addToFifo (pointers, 4, n, false), n);
            engine->processInput();
            count -= n;
        }
    }

    void feedSeconds (double seconds, int chunk = 4096) { feed ((int64_t) (seconds * engine->getSampleRate()), chunk); }

    /** Level, difference or phase of the latest snapshot at the bin nearest `hz`. */
    const SpectrumSnapshot& snapshot()
    {
        engine->readSnapshot (latest);
        return latest;
    }

    int binOf (double hz) const { return (int) std::lround (hz * engine->getFFTSize() / engine->getSampleRate()); }

    SpeAnaOscilloParameter parameter;
    LockFreeQueue<float> queue { 44100, 4 };
    std::unique_ptr<SpectrumAnalysisEngine> engine;
    Signal signal = [] (int64_t) { return Frame {}; };
    int64_t position = 0;
    SpectrumSnapshot latest;
};

inline float sineAt (double amplitude, double hz, double sampleRate, int64_t n)
{
    return (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) n / sampleRate));
}

/** A sine of peak `amplitude` centred on a bin reads this density level (dB re FS^2/Hz). */
inline double sineDensityDb (double amplitude, int fftSize, double sampleRate, bool windowed)
{
    return 10.0 * std::log10 (amplitude * amplitude * fftSize / ((windowed ? 3.0 : 2.0) * sampleRate));
}
} // namespace tavlin::test
