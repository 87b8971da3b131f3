/*
 * Benchmarks the spectrum analyzer's worker pass and its snapshot read. Each consume case builds
 * an engine over its own four-channel queue, prepares it, then per iteration refills the queue
 * with fixed-seed noise while the clock is paused and times one processInput() that drains it. The
 * snapshot case fills and processes the queue once, untimed, and times only readSnapshot().
 */
#include "Analysis/SpectrumAnalysisEngine.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <random>
#include <vector>

namespace
{
// Used both as the refill size and as the audio counted per pass: at 192 kHz one pass is 44099 /
// 192000, about 0.23 s of audio.
constexpr int queueFrames = 44099; // a full analyzer queue

/** Refills the queue with noise outside the timing, then times one worker pass over it.
    realtime_x: seconds of audio consumed per second of work. */
void consume (benchmark::State& state, double sampleRate, int order, int parallel)
{
    // Declared first so it is destroyed last, after the engine and queue below.
    const juce::ScopedJuceInitialiser_GUI juce;
    SpeAnaOscilloParameter parameter;
    // Orders 15 and 10 give the 32768 and 1024 of the case names (2^15 and 2^10).
    parameter.fftOrder = order;
    LockFreeQueue<float> queue (44100, 4);
    SpectrumAnalysisEngine engine (parameter, queue);
    engine.prepare (sampleRate);
    engine.setParallelFFT (parallel);

    // Fixed seed, so every run and every case gets the same noise.
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    // One buffer cut into four channel planes of queueFrames each; channel k starts at k *
    // queueFrames.
    std::vector<float> noise ((size_t) queueFrames * 4);
    for (auto& v : noise)
        v = dist (rng);
    const float* channels[4] = { noise.data(), noise.data() + queueFrames, noise.data() + 2 * queueFrames, noise.data() + 3 * queueFrames };

    for (auto _ : state)
    {
        // Only the worker pass is timed; the refill runs with the clock stopped.
        state.PauseTiming();
        queue.addToFifo (channels, 4, queueFrames, false);
        state.ResumeTiming();
        engine.processInput();
    }

    state.SetItemsProcessed (state.iterations() * queueFrames);
    // A rate over timed seconds: for example, 100 passes at 48 kHz are 100 × 44099 / 48000, about
    // 91.9 s of audio.
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * queueFrames / sampleRate,
                                                       benchmark::Counter::kIsRate);
}

void BM_SpectrumConsume192kN32768x4 (benchmark::State& state) { consume (state, 192000.0, 15, 4); }
void BM_SpectrumConsume48kN1024x2 (benchmark::State& state) { consume (state, 48000.0, 10, 2); }

/** The per-bin values the display rebuilds its paths from, at the largest size. */
void BM_SpectrumSnapshotN32768 (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    SpeAnaOscilloParameter parameter;
    parameter.fftOrder = 15;
    LockFreeQueue<float> queue (44100, 4);
    SpectrumAnalysisEngine engine (parameter, queue);
    engine.prepare (48000.0);

    // A constant 0.25 on all four channels; the content only has to give the snapshot something to
    // read.
    std::vector<float> ramp ((size_t) queueFrames, 0.25f);
    const float* channels[4] = { ramp.data(), ramp.data(), ramp.data(), ramp.data() };
    queue.addToFifo (channels, 4, queueFrames, false);
    // One untimed pass, so the snapshot below has results to copy.
    engine.processInput();

    // Built once outside the loop and refilled on each iteration.
    SpectrumSnapshot snapshot;
    for (auto _ : state)
    {
        engine.readSnapshot (snapshot);
        benchmark::DoNotOptimize (snapshot.levelA.data());
    }
}
} // namespace

BENCHMARK (BM_SpectrumConsume192kN32768x4)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrumConsume48kN1024x2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrumSnapshotN32768)->Unit (benchmark::kMillisecond);
