#include "Harness/PairHarness.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// One second of stereo noise at 48 kHz through a pre and a post instance (no chain), with the
// estimator correlating every block. Reported as a real-time factor.
void pairPerSecondOfAudio (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    constexpr double sampleRate = 48000.0;

    PairHarness harness ({ sampleRate, blockSize, 2, 0 });
    harness.prepare();
    harness.pair();

    std::vector<float> left (48000), right (48000);
    juce::Random random (1);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.1f * (random.nextFloat() - 0.5f);
        right[i] = 0.1f * (random.nextFloat() - 0.5f);
    }
    std::vector<float> outLeft ((size_t) blockSize), outRight ((size_t) blockSize);
    float* output[2] = { outLeft.data(), outRight.data() };

    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= 48000; start += blockSize)
        {
            const float* input[2] = { left.data() + start, right.data() + start };
            harness.processBlock (input, output, blockSize);
        }
        benchmark::DoNotOptimize (outLeft.data());
    }

    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK (pairPerSecondOfAudio)->Arg (32)->Arg (64)->Arg (512)->Arg (2048)->Unit (benchmark::kMillisecond);
} // namespace
