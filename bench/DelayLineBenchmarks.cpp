#include "Core/DelayLine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;

/** The audio block in which a measured latency of 10 s is applied at the given rate: the
    delay jumps from none to the largest the line holds, then one block of stereo frames runs
    through it. Its cost must stay near that of any other block, whatever the rate. */
void delayJumpToTenSeconds (benchmark::State& state)
{
    const auto maxDelay = (int) state.range (0) * 10;
    DelayLine<float> line (2);
    line.reserve (maxDelay);
    std::vector<float> frame { 0.25f, -0.25f };
    float sink = 0.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        line.setDelay (0);
        state.ResumeTiming();

        line.setDelay (maxDelay);
        for (int i = 0; i < blockSize; ++i)
            sink += line.filter (frame.data())[0];
    }

    benchmark::DoNotOptimize (sink);
    state.counters["delaySamples"] = maxDelay;
}
} // namespace

BENCHMARK (delayJumpToTenSeconds)->Arg (48000)->Arg (384000)->Unit (benchmark::kMicrosecond);
