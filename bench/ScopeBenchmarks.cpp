#include "Analysis/OscilloscopeCapture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
/** Capture of a 1 kHz two-channel sine through the real queue: the producer fills 8 reads'
    worth (outside the timing), then one processInput() drains them. Reports the multiple of
    real time at the given rate. */
void scopeCapture (benchmark::State& state, double sampleRate, double rangeSec, int trigger)
{
    constexpr int framesPerIteration = 8 * OscilloscopeCapture::framesPerRead;
    SpeAnaOscilloParameter parameter;
    std::atomic<int> mode { 3 }; // Dynamics Test: envelope bins, incremental display
    auto& record = *parameter.modeDependentFor[(size_t) mode.load()];
    record.scopeShowRangeSec = rangeSec;
    record.scopeTriggerMode = trigger;
    record.scopeEdgeTriggerThreshold = 0.1f;

    LockFreeQueue<float> queue (44100, 4);
    OscilloscopeCapture capture (parameter, mode, queue);
    capture.prepare (sampleRate, true);
    capture.setActive (true);

    // A whole number of periods, so the repeated block stays continuous.
    const auto period = sampleRate / 1000.0;
    std::vector<float> a (framesPerIteration), b (framesPerIteration);
    for (int i = 0; i < framesPerIteration; ++i)
    {
        b[(size_t) i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * std::fmod (i, period) / period);
        a[(size_t) i] = 0.8f * b[(size_t) i];
    }
    const float* channels[4] = { a.data(), a.data(), b.data(), b.data() };

    for (auto _ : state)
    {
        state.PauseTiming();
        queue.addToFifo (channels, 4, framesPerIteration, false);
        state.ResumeTiming();
        capture.processInput();
    }

    state.SetItemsProcessed (state.iterations() * framesPerIteration);
    state.counters["xRealtime"] = benchmark::Counter ((double) state.iterations() * framesPerIteration / sampleRate,
                                                       benchmark::Counter::kIsRate);
    state.counters["captures"] = (double) capture.getCompletedCaptures();
}

void BM_ScopeCapture192kSixSeconds (benchmark::State& state)
{
    scopeCapture (state, 192000.0, 6.0, OscilloscopeCapture::TriggerNone);
}

void BM_ScopeCapture48kTenMillisecondsEdge (benchmark::State& state)
{
    scopeCapture (state, 48000.0, 0.01, OscilloscopeCapture::TriggerEdgeUpward);
}
} // namespace

BENCHMARK (BM_ScopeCapture192kSixSeconds)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ScopeCapture48kTenMillisecondsEdge)->Unit (benchmark::kMicrosecond);
