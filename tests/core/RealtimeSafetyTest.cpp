#include "AllocationCounter.h"
#include "PairRunner.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace
{
// Both roles through every phase a user can reach from the window: measurement, gain match in
// both modes, each generator type, every output form and channel view, and block sizes from 1
// to 4096 frames in random order. Not one heap allocation may happen on the audio thread.
TEST (RealtimeSafety, ProcessBlockOfBothRolesNeverAllocates)
{
    if (! AllocationScope::countsNew())
        GTEST_SKIP() << "this build's sanitizer runtime owns the heap";

    {
        // A zero below is only worth something if the counter sees both kinds of allocation.
        AllocationScope probe;
        auto viaNew = std::make_unique<int> (1);
        juce::AudioBuffer<float> viaMalloc (2, 64);
        const auto expected = AllocationScope::countsMalloc() ? 2 : 1;
        ASSERT_EQ (probe.allocations(), expected) << "the counter must see new and malloc";
    }

    PairHarness harness ({ 48000.0, 4096, 2, 0 });
    ChainFixtures::DelayChain chain (1234, 2);
    harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    harness.prepare();
    ASSERT_TRUE (harness.pair());

    std::vector<float> left (4096), right (4096);
    float* channels[2] = { left.data(), right.data() };
    juce::Random noise (5);
    std::mt19937 random (11);
    auto& post = harness.getPost();

    const int generatorTypes[] = { SignalSine, SignalWhiteNoise, SignalImpulseTrain, SignalTwoStepSine, SignalWaveFile, SignalOff };
    auto published = post.parameters.analysisModeParameters[0].shared;
    published.inputSwitchToSG = true;
    published.generatorSettings.setFilename ("/nonexistent/tavlin-test.wav");

    long allocations = 0;
    long frames = 0;
    std::optional<NullDepthReading> window;

    for (int step = 0; step < 2500; ++step)
    {
        const auto n = std::uniform_int_distribution<int> (1, 4096) (random);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = noise.nextFloat() - 0.5f;
            right[(size_t) i] = noise.nextFloat() - 0.5f;
        }

        // What the window would do between blocks (on its own thread in a host).
        if (step == 10)
            harness.pressLatencyCorrection();
        if (step % 200 == 150)
            harness.pressMatchGain();
        if (step % 97 == 0)
        {
            published.generatorSettings.sgType = generatorTypes[(step / 97) % 6];
            post.publishSharedParam (published);
        }
        // A window opens and closes: the live null meter runs and restarts.
        if (step % 400 == 0)
            window.reset();
        else if (step % 400 == 200)
            window.emplace (post);
        post.parameters.gainMatchContiguousMode = (step / 300) % 2 == 1;
        post.parameters.outMixMode = 1 + (step / 50) % 3;
        post.parameters.outChannelMode = (step / 70) % 5;
        post.parameters.phaseInvert = (step / 40) % 2 == 1;
        if (step % 500 == 499)
        {
            post.applyUsedLatencyRequest = true;
            post.flushExchangeRequest = true;
            post.latencyEstimator.requestCounterReset();
        }

        {
            AllocationScope scope;
            harness.processBlock (channels, channels, n);
            allocations += scope.allocations() + scope.releases();
        }
        frames += n;
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_GT (frames, 48000L * 30) << "long enough for a whole measurement";
    EXPECT_EQ (post.parameters.usedLatency, 1234);
}

// What a host does besides processing: bypass either role, or skip it for a while, with blocks
// up to twice the work buffers. The post then drops stale frames and refills its delay line's
// history from them; none of it may allocate either.
TEST (RealtimeSafety, HostBypassAndSkippedBlocksNeverAllocate)
{
    constexpr int maxBlock = 8192;
    PairHarness harness ({ 48000.0, maxBlock, 2, 0 });
    harness.prepare();
    ASSERT_TRUE (harness.pair());

    auto& pre = harness.getPre();
    auto& post = harness.getPost();
    post.useTypedLatency (3000);

    juce::AudioBuffer<float> storage (2, maxBlock);
    juce::MidiBuffer midi;
    juce::Random noise (3);
    std::mt19937 random (5);
    long allocations = 0;

    const auto run = [&midi] (TavlinAudioProcessor& instance, juce::AudioBuffer<float>& block, int how)
    {
        if (how == 1)
            instance.processBlockBypassed (block, midi);
        else if (how > 1)
            instance.processBlock (block, midi);
    };

    for (int step = 0; step < 600; ++step)
    {
        const auto n = std::uniform_int_distribution<int> (1, maxBlock) (random);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, noise.nextFloat() - 0.5f);

        // 0: skipped, 1: bypassed, otherwise processed; the two roles pause at different times.
        const auto preRun = (step / 40) % 6;
        const auto postRun = (step / 25) % 5;

        AllocationScope scope;
        run (pre, block, preRun);
        run (post, block, postRun);
        allocations += scope.allocations() + scope.releases();
    }

    EXPECT_EQ (allocations, 0);
}
} // namespace
