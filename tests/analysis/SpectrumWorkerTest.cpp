/*
 * Exercises the engine's worker thread and the analyzer that owns it. The worker drains the
 * spectrum queue only while the analyzer is visible; choosing an FFT size sets the
 * frequency-response generator's repeat interval to one frame and signals the partner only in that
 * mode. A stress run changes size, overlap, window and clear while a producer thread fills the
 * queue and a display thread reads snapshots, and it stops both threads before stopping the
 * worker.
 */
#include "Core/PluginProcessor.h"
#include "Display/SpectrumAnalyzer.h"
#include "SpectrumEngineFixture.h"
#include "WaitFor.h"

#include <random>
#include <thread>

using tavlin::test::SpectrumEngineFixture;
using tavlin::test::waitFor;

namespace
{
// Pushes frames of uniform noise in [−0.5, 0.5] on all four channels; the same seed gives the same
// block.
void pushNoise (LockFreeQueue<float>& queue, int frames, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    std::vector<float> block ((size_t) frames * 4);
    for (auto& v : block)
        v = d (rng);
    // One planar buffer: channel c starts at c × frames.
    const float* channels[4] = { block.data(), block.data() + frames, block.data() + 2 * frames, block.data() + 3 * frames };
    queue.addToFifo (channels, 4, frames, false);
}

TEST (SpectrumAnalyzer, ItsWorkerReadsTheQueueOnlyWhileTheDisplayIsVisible)
{
    TavlinAudioProcessor processor;
    auto& parameter = processor.parameters.speAnaOscillo;
    auto& queue = processor.spectrumQueue;

    SpectrumAnalyzer analyzer (processor, parameter, queue);
    EXPECT_FALSE (analyzer.getEngine().isWorkerRunning()) << "hidden: no worker";

    pushNoise (queue, 8192, 1);
    // Gives a worker time to run had one been started.
    juce::Thread::sleep (30);
    EXPECT_EQ (queue.getNumReady(), 8192) << "hidden: the queue fills";

    analyzer.setVisible (true);
    // waitFor polls until the worker has drained all 8192 frames.
    EXPECT_TRUE (waitFor ([&] { return queue.getNumReady() == 0; }));
    EXPECT_GT (analyzer.getEngine().getNumTransformedFrames(), 0u);

    analyzer.setVisible (false);
    // Time for the worker to stop before the next push.
    juce::Thread::sleep (20);
    pushNoise (queue, 100, 2);
    juce::Thread::sleep (30);
    EXPECT_EQ (queue.getNumReady(), 100);
}

TEST (SpectrumAnalyzer, ChoosingAnFFTSizeSetsTheImpulsePeriodAndPublishesItOnlyInFrequencyResponseMode)
{
    // Both modes must set the interval; only frequency response publishes it.
    for (const auto mode : { AnalysisSpectrum, AnalysisFrequencyResponse })
    {
        SCOPED_TRACE (mode);
        TavlinAudioProcessor processor;
        processor.parameters.isPre = false;
        processor.parameters.group = 5;
        processor.parameters.analysisMode = mode;
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.connection.onClock(); // holds the group's post slot: only then it may publish
        // Clears the group's signal word so the check below sees only this call.
        TavlinAudioProcessor::genericSignalling[5].store (0);

        SpectrumAnalyzer analyzer (processor, processor.parameters.speAnaOscillo, processor.spectrumQueue);
        analyzer.fftOrderChosen (15);

        EXPECT_EQ (processor.parameters.speAnaOscillo.fftOrder, 15);
        const auto& generator = processor.parameters.parameterForMode[AnalysisFrequencyResponse]->shared.generatorSettings;
        // Order 15 is 32768 samples: 32768 / 48000 ≈ 0.683 s between impulses, stored in the
        // frequency-response parameters in both modes.
        EXPECT_DOUBLE_EQ (generator.repeatIntervalSec, 32768.0 / 48000.0);
        // exchange reads and resets the word for the next pass of the loop.
        EXPECT_EQ (TavlinAudioProcessor::genericSignalling[5].exchange (0),
                   mode == AnalysisFrequencyResponse ? (uint32_t) SignalSharedParam : 0u);
    }
}

// Under ThreadSanitizer this shows the hand-over of new FFT objects free of races; in any
// build it shows that every snapshot is consistent with the transform it was read with.
TEST (SpectrumAnalysisEngine, SizeChangesWhileTheWorkerRunsAndTheDisplayReads)
{
    SpectrumEngineFixture f (10);
    auto& engine = *f.engine;
    engine.startWorker();

    std::atomic<bool> stop { false };
    std::thread producer ([&] {
        uint32_t seed = 0;
        while (! stop.load())
        {
            // Tops the queue up in blocks of 2048 while it holds under 30000 frames, so the worker
            // always has input.
            if (f.queue.getNumReady() < 30000)
                pushNoise (f.queue, 2048, ++seed);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::atomic<int> snapshots { 0 };
    std::atomic<bool> consistent { true };
    std::thread display ([&] {
        SpectrumSnapshot s;
        while (! stop.load())
        {
            // Polls as a display would, then reads a snapshot that must match a single transform.
            engine.takeNewFrameFlag();
            engine.readSnapshot (s);
            // A snapshot torn across a size change would show a bin count other than half the size
            // or a non-finite value.
            if (s.numBins != s.fftSize / 2 || ! std::isfinite (s.levelA[(size_t) s.numBins - 1])
                || ! std::isfinite (s.phaseDifference[(size_t) s.numBins / 2]))
                consistent.store (false);
            snapshots.fetch_add (1);
        }
    });

    const auto framesBefore = engine.getNumTransformedFrames();
    std::mt19937 rng (3);
    for (int i = 0; i < 60; ++i)
    {
        // A random order across the full allowed range at each step.
        f.parameter.fftOrder = std::uniform_int_distribution<int> (SpectrumAnalysisEngine::minFFTOrder,
                                                                  SpectrumAnalysisEngine::maxFFTOrder) (rng);
        engine.updateFFTObject();
        // Overlap cycles 1 to 4, the window is off every third step and a clear comes every
        // seventh.
        engine.setParallelFFT (1 + i % 4);
        engine.setUseWindow (i % 3 != 0);
        if (i % 7 == 0)
            engine.clear();
        std::this_thread::sleep_for (std::chrono::milliseconds (4));
    }

    stop.store (true);
    // Producer and display are joined before stopWorker, so neither thread touches the engine
    // afterwards.
    producer.join();
    display.join();
    engine.stopWorker();

    EXPECT_TRUE (consistent.load());
    EXPECT_GT (snapshots.load(), 10);
    EXPECT_GT (engine.getNumTransformedFrames(), framesBefore);

    // The last size asked for is the one in use after the worker's next pass.
    engine.processInput();
    EXPECT_EQ (engine.getFFTSize(), 1 << f.parameter.fftOrder);
}
} // namespace
