#include "Core/DenormalGuard.h"
#include "Harness/PairHarness.h"
#include "Harness/ReferenceProcessors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int secondOfAudio = 48000;

/** A pre and a post instance on one track, fed one second of stereo noise per pass, with an
    optional chain between them. */
class Track
{
public:
    explicit Track (int blockSizeToUse, PairHarness::Chain chain = {})
        : blockSize (blockSizeToUse), harness ({ sampleRate, blockSizeToUse, 2, 0 }),
          left (secondOfAudio), right (secondOfAudio), outLeft ((size_t) blockSizeToUse), outRight ((size_t) blockSizeToUse)
    {
        juce::Random random (1);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.1f * (random.nextFloat() - 0.5f);
            right[i] = 0.1f * (random.nextFloat() - 0.5f);
        }

        harness.setChain (std::move (chain));
        harness.prepare();
        harness.pair();
    }

    /** One block at `start` within the second of noise. */
    void block (int start)
    {
        const float* input[2] = { left.data() + start, right.data() + start };
        float* output[2] = { outLeft.data(), outRight.data() };
        harness.processBlock (input, output, blockSize);
    }

    void second()
    {
        for (int start = 0; start + blockSize <= secondOfAudio; start += blockSize)
            block (start);
        benchmark::DoNotOptimize (outLeft.data());
    }

    /** "Latency Correction", run until its result is applied: the pair then tracks. */
    void measure()
    {
        harness.pressLatencyCorrection();
        for (int frames = 0; frames < harness.measurementLengthFrames(); frames += secondOfAudio)
            second();
    }

    const int blockSize;
    PairHarness harness;

private:
    // Flush-to-zero for the whole run, as a host sets it on its audio thread.
    const DenormalGuard hostModes;
    std::vector<float> left, right, outLeft, outRight;
};

void reportRealtime (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

/** The idle cost: a pair that has measured once and now only tracks the latency. */
void pairTracking (benchmark::State& state)
{
    Track track ((int) state.range (0));
    track.measure();

    for (auto _ : state)
        track.second();

    reportRealtime (state);
}

/** The same with the reference EQ (a 480-sample delay and a peaking biquad) between pre and
    post, so the pair shares the caches with a chain as on a real track. */
void pairTrackingAroundReferenceEq (benchmark::State& state)
{
    ReferenceProcessors::WholeSampleDelay delay (480, 2);
    ReferenceProcessors::PeakingBiquad peak (sampleRate, 2);
    Track track ((int) state.range (0), [&] (juce::AudioBuffer<float>& b) {
        delay.process (b);
        peak.process (b);
    });
    track.measure();

    for (auto _ : state)
        track.second();

    reportRealtime (state);
}

/** The reference EQ alone, to subtract from the case above. */
void referenceEqAlone (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    ReferenceProcessors::WholeSampleDelay delay (480, 2);
    ReferenceProcessors::PeakingBiquad peak (sampleRate, 2);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (ch, i, 0.1f * (random.nextFloat() - 0.5f));

    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= secondOfAudio; start += blockSize)
        {
            delay.process (block);
            peak.process (block);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportRealtime (state);
}

/** This thread's CPU time in seconds: unlike the wall clock it leaves out the time other
    processes on a shared machine take from us, which is not the pair's cost. */
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** Whole latency measurements, each block timed on its own (CPU time of this thread), as
    shares of the block's duration: the longest block and the 99.9th percentile of all, and,
    since a shared machine adds its own spikes, the longest of each block's fastest repeat.
    The second argument is the chain's delay in seconds: beyond one second the measurement
    runs a long search. */
void pairMeasuringWorstBlock (benchmark::State& state)
{
    ReferenceProcessors::WholeSampleDelay delay ((int) (state.range (1) * sampleRate), 2);
    Track track ((int) state.range (0), [&] (juce::AudioBuffer<float>& b) { delay.process (b); });
    const auto blockSeconds = track.blockSize / sampleRate;
    const auto blocksPerMeasurement = (size_t) (TavlinAudioProcessor::longMeasurementSeconds * sampleRate / track.blockSize + 1);
    std::vector<double> shares, fastest (blocksPerMeasurement, 1.0e9);
    shares.reserve (blocksPerMeasurement * 16);

    for (auto _ : state)
    {
        track.harness.pressLatencyCorrection();

        for (size_t b = 0; b < blocksPerMeasurement && track.harness.isMeasuring(); ++b)
        {
            const auto start = threadSeconds();
            track.block ((int) ((b * (size_t) track.blockSize) % (size_t) (secondOfAudio - track.blockSize)));
            const auto share = (threadSeconds() - start) / blockSeconds;
            shares.push_back (share);
            fastest[b] = std::min (fastest[b], share);
        }
    }

    std::sort (shares.begin(), shares.end());
    state.counters["worst_share"] = shares.back();
    state.counters["p999_share"] = shares[(size_t) ((double) (shares.size() - 1) * 0.999)];
    // Blocks after the shortest measurement ended were not timed in every repeat.
    double worstOfFastest = 0.0;
    for (auto share : fastest)
        if (share < 1.0e9)
            worstOfFastest = std::max (worstOfFastest, share);
    state.counters["worst_of_fastest_share"] = worstOfFastest;
}
} // namespace

BENCHMARK (pairTracking)->Arg (32)->Arg (64)->Arg (512)->Arg (4096)->Unit (benchmark::kMillisecond);
BENCHMARK (pairTrackingAroundReferenceEq)->Arg (32)->Arg (64)->Arg (512)->Arg (4096)->Unit (benchmark::kMillisecond);
BENCHMARK (referenceEqAlone)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (pairMeasuringWorstBlock)->Args ({ 64, 0 })->Args ({ 64, 9 })->Iterations (8)->Unit (benchmark::kMillisecond);
