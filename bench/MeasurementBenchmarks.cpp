/*
 * Times measurement code per block: LatencyEstimator::add on two noise streams a known delay
 * apart, in rough and fine mode, and SignalGenerator::processBlock for each signal type, at the
 * registered block sizes.
 */
#include "Measurement/LatencyEstimator.h"
#include "Measurement/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <random>
#include <vector>

namespace
{
std::vector<float> noise (int length, uint32_t seed)
{
    // A fixed seed gives the same noise, uniform in -0.3 to 0.3, on every run.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
    std::vector<float> out ((size_t) length);

    for (auto& v : out)
        v = dist (rng);

    return out;
}

/** One add() per iteration on a delayed noise pair, N = 4096, 44.1 kHz. */
void estimatorAdd (benchmark::State& state, bool rough)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto block = (int) state.range (0);
    constexpr int delay = 1000;
    constexpr int length = 1 << 18;
    // The source holds length plus delay samples, and the second stream starts delay samples
    // later, so both read the same noise 1000 samples apart.
    const auto source = noise (length + delay, 1);

    LatencyEstimator estimator (12);

    // Rough mode starts from the sample rate; fine mode is given the known delay of 1000.
    if (rough)
        estimator.startRoughMode (44100.0f);
    else
        estimator.swtichToFineMode (delay);

    int pos = 0;

    for (auto _ : state)
    {
        // Wrapping before a block would pass length keeps the delayed read, whose last index is
        // delay + pos + block - 1, inside the source.
        if (pos + block > length)
            pos = 0;

        benchmark::DoNotOptimize (estimator.add (source.data() + pos, source.data() + delay + pos, block));
        pos += block;
    }

    state.SetItemsProcessed (state.iterations() * block);
}

void BM_EstimatorAddRough (benchmark::State& state) { estimatorAdd (state, true); }
void BM_EstimatorAddFine (benchmark::State& state) { estimatorAdd (state, false); }

/** One processBlock per iteration of a stereo block at 48 kHz. */
void BM_GeneratorBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto type = (SignalType) state.range (0);
    const auto block = (int) state.range (1);

    SignalGeneratorParameter parameter;
    parameter.repeatIntervalSec = 3.0;
    SignalGenerator generator (parameter);
    generator.prepareToPlay (48000.0, block);

    // TemporaryFile deletes its file when it leaves scope, which is after the timed loop.
    juce::TemporaryFile wave (".wav");

    // The wave-file type needs a file to play, so one second of stereo noise is written as a
    // 32-bit WAV at 48 kHz.
    if (type == SignalWaveFile)
    {
        juce::AudioBuffer<float> content (2, 48000);
        const auto ramp = noise (48000, 2);
        content.copyFrom (0, 0, ramp.data(), 48000);
        content.copyFrom (1, 0, ramp.data(), 48000);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wave.getFile()), 48000.0, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (content, 0, 48000);
        // Resetting the writer flushes and closes the file before the generator opens it.
        writer.reset();
        generator.swtichSignalBlocking (type, wave.getFile().getFullPathName());
    }
    else
    {
        generator.swtichSignalBlocking (type, juce::String());
    }

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    // The signal switch happens before the loop, so only processBlock is timed.
    for (auto _ : state)
    {
        generator.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
}
} // namespace

BENCHMARK (BM_EstimatorAddRough)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EstimatorAddFine)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GeneratorBlock)
    ->ArgNames ({ "type", "block" })
    ->Args ({ SignalSine, 512 })
    ->Args ({ SignalImpulseTrain, 512 })
    ->Args ({ SignalWhiteNoise, 512 })
    ->Args ({ SignalTwoStepSine, 512 })
    ->Args ({ SignalWaveFile, 512 })
    ->Unit (benchmark::kMicrosecond);
