/*
 * Runs a paired pre and post processor through PairRunner and checks the audio each produces:
 * channel views on the processed and bypassed signals, the output forms set by mix mode, gains,
 * mute and phase, the four-channel frames fed to both analyzer queues, and whole-block drops when
 * a queue is full. Pre-instance tests drive the generator, the measurement noise burst and signals
 * through the static signalling words, which tests set directly. The last tests cover long host
 * blocks and blocks larger than the exchange, counted in exchangeOverruns.
 */
#include "PairRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
//==============================================================================
// Channel views, applied to the processed and the bypassed signal alike.

struct ViewCase
{
    int mode;
    int numChannels;
    float expectedLeft;  // for input left = 0.5, right = 0.25
    float expectedRight;
};

class ChannelView : public testing::TestWithParam<ViewCase>
{
};

TEST_P (ChannelView, ShapesBothSignals)
{
    const auto c = GetParam();

    // Each case runs twice: the view must shape the processed and the bypassed signal alike.
    for (const bool bypassed : { false, true })
    {
        PairRunner runner ({ 48000.0, 64, c.numChannels, 0 });
        ASSERT_TRUE (runner.start());
        auto& post = runner.harness.getPost();
        post.parameters.outChannelMode = c.mode;
        post.parameters.bypassIngredients = bypassed;

        runner.input[0].assign (64, 0.5f);
        // Mono runs leave the right input unset and check only output 0.
        if (c.numChannels == 2)
            runner.input[1].assign (64, 0.25f);
        runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 64);

        SCOPED_TRACE (bypassed ? "bypassed" : "processed");
        // Checked exactly; mid and side expect L + R = 0.75 and L − R = 0.25, without halving.
        EXPECT_EQ (runner.output[0][10], c.expectedLeft);
        if (c.numChannels == 2)
            EXPECT_EQ (runner.output[1][10], c.expectedRight);
    }
}

// With one channel every view except right gives the single input, 0.5; right gives 0.
INSTANTIATE_TEST_SUITE_P (Views, ChannelView,
                          testing::Values (ViewCase { ChannelStereo, 2, 0.5f, 0.25f },
                                           ViewCase { ChannelLeft, 2, 0.5f, 0.5f },
                                           ViewCase { ChannelRight, 2, 0.25f, 0.25f },
                                           ViewCase { ChannelMid, 2, 0.75f, 0.75f },
                                           ViewCase { ChannelSide, 2, 0.25f, 0.25f },
                                           ViewCase { ChannelStereo, 1, 0.5f, 0.0f },
                                           ViewCase { ChannelLeft, 1, 0.5f, 0.0f },
                                           ViewCase { ChannelRight, 1, 0.0f, 0.0f },
                                           ViewCase { ChannelMid, 1, 0.5f, 0.0f },
                                           ViewCase { ChannelSide, 1, 0.5f, 0.0f }));

//==============================================================================
// Output forms on a pair without plug-ins in between: processed = bypassed = input.

struct OutputCase
{
    const char* name;
    int outMixMode;
    bool bypassIngredients, muteOut, phaseInvert;
    int analysisMode;
    float bypassGain, passGain;
    float expected; // for an input sample of 0.5
};

class OutputForm : public testing::TestWithParam<OutputCase>
{
};

TEST_P (OutputForm, FollowsTheSettings)
{
    const auto c = GetParam();
    PairRunner runner ({ 48000.0, 128, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& p = runner.harness.getPost().parameters;
    p.outMixMode = c.outMixMode;
    p.bypassIngredients = c.bypassIngredients;
    p.muteOut = c.muteOut;
    p.phaseInvert = c.phaseInvert;
    p.analysisMode = c.analysisMode;
    p.bypassGain = c.bypassGain;
    p.passGain = c.passGain;

    for (auto& channel : runner.input)
        channel.assign (128, 0.5f);
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 128);

    // One early sample on the left and the last sample on the right.
    EXPECT_FLOAT_EQ (runner.output[0][5], c.expected);
    EXPECT_FLOAT_EQ (runner.output[1][127], c.expected);
}

// The bypassed row scales 0.5 by 0.5; difference rows fit processed × passGain − bypassed ×
// bypassGain: 0.5 × 2 − 0.5 = 0.5, and with phase invert −0.5 − 0.5 = −1; analysis mode 2 and mute
// give silence, and unknown mix mode 9 still yields the input.
INSTANTIATE_TEST_SUITE_P (Forms, OutputForm,
                          testing::Values (OutputCase { "processed", OutSelect, false, false, false, 0, 0.5f, 1.0f, 0.5f },
                                           OutputCase { "bypassed", OutSelect, true, false, false, 0, 0.5f, 1.0f, 0.25f },
                                           OutputCase { "mix", OutMix, false, false, false, 0, 1.0f, 0.5f, 0.375f },
                                           OutputCase { "difference", OutDifference, false, false, false, 0, 1.0f, 1.0f, 0.0f },
                                           OutputCase { "differenceWithGain", OutDifference, false, false, false, 0, 1.0f, 2.0f, 0.5f },
                                           OutputCase { "phaseInverted", OutSelect, false, false, true, 0, 1.0f, 1.0f, -0.5f },
                                           OutputCase { "invertedDifference", OutDifference, false, false, true, 0, 1.0f, 1.0f, -1.0f },
                                           OutputCase { "muted", OutDifference, false, true, false, 0, 1.0f, 2.0f, 0.0f },
                                           OutputCase { "frequencyResponse", OutSelect, false, false, false, 2, 1.0f, 1.0f, 0.0f },
                                           OutputCase { "unknownForm", 9, true, false, false, 0, 1.0f, 1.0f, 0.5f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (AudioPath, FrequencyResponseModeStillFeedsBothAnalyzerQueues)
{
    PairRunner runner ({ 48000.0, 128, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& post = runner.harness.getPost();
    post.parameters.analysisMode = AnalysisFrequencyResponse;
    // Emptied so the counts below come from this block alone.
    post.spectrumQueue.clear();
    post.scopeQueue.clear();

    for (auto& channel : runner.input)
        channel.assign (128, 0.5f);
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 128);

    // The audible output is silent in this mode.
    EXPECT_EQ (runner.output[0][0], 0.0f);
    for (auto* queue : { &post.spectrumQueue, &post.scopeQueue })
    {
        // One frame per sample of the 128-frame block in each queue.
        ASSERT_EQ (queue->getNumReady(), 128);
        const auto* frame = queue->dequeue();
        EXPECT_EQ (frame[0], 0.5f); // processed left
        EXPECT_EQ (frame[1], 0.5f); // processed right
        EXPECT_EQ (frame[2], 0.5f); // bypassed left
        EXPECT_EQ (frame[3], 0.5f); // bypassed right
    }
}

TEST (AudioPath, AFullAnalyzerQueueDropsWholeBlocks)
{
    // Mono blocks of 4000 frames.
    PairRunner runner ({ 48000.0, 4000, 1, 0 });
    ASSERT_TRUE (runner.start());
    // Twelve blocks of 0.1.
    runner.run (4000 * 12, 0.1f);

    const auto ready = runner.harness.getPost().spectrumQueue.getNumReady();
    EXPECT_EQ (ready, 44000) << "11 blocks fit into 44099 frames, the rest were dropped whole";
}

TEST (AudioPath, WithoutPartnerThePostPassesItsInputThrough)
{
    TavlinAudioProcessor post;
    // A post in group 6, which no partner joins in this test.
    post.parameters.isPre = false;
    post.parameters.group = 6;
    post.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    // Copy of the input for exact comparison.
    juce::AudioBuffer<float> original (buffer);

    juce::MidiBuffer midi;
    post.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

//==============================================================================
// The pre instance.

TEST (PreInstance, OutputsAndPublishesItsInputOrTheGenerator)
{
    PairRunner runner ({ 48000.0, 256, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& pre = runner.harness.getPre();
    auto& post = runner.harness.getPost();
    post.parameters.bypassIngredients = true; // hear what the pre instance published

    for (auto& channel : runner.input)
        channel.assign (256, 0.125f);
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 256);
    // With bypass on, the output is the input the pre instance published.
    EXPECT_EQ (runner.output[0][100], 0.125f);

    // The post side switches the pre instance to a 1 kHz sine.
    auto& settings = post.parameters.analysisModeParameters[0].shared;
    // Switches the pre input to a sine generator at level 0.5.
    settings.inputSwitchToSG = true;
    settings.generatorSettings.sgType = SignalSine;
    settings.generatorSettings.level = 0.5;
    // Published by the post; the pre instance picks it up during the next block.
    post.publishSharedParam (settings);

    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 256);
    EXPECT_TRUE (pre.parameters.analysisModeParameters[0].shared.inputSwitchToSG);
    EXPECT_EQ (pre.parameters.analysisModeParameters[0].shared.generatorSettings.sgType, SignalSine);
    // The sine starts at phase 0; at 1 kHz and 48 kHz a cycle is 48 samples, so sample 1 is 0.5
    // sin (2π / 48).
    EXPECT_EQ (runner.output[0][0], 0.0f);
    EXPECT_NEAR (runner.output[0][1], 0.5f * std::sin (2.0 * juce::MathConstants<double>::pi / 48.0), 1e-6);
    // Both channels carry the same generator sample.
    EXPECT_EQ (runner.output[0][37], runner.output[1][37]);

    // The generator input switch signal turns it off again.
    TavlinAudioProcessor::intSignalling[0] = 0;
    // Input switch signal on group 0's word.
    TavlinAudioProcessor::genericSignalling[0] = SignalInputSwitch;
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 256);
    EXPECT_FALSE (pre.parameters.analysisModeParameters[0].shared.inputSwitchToSG);
    EXPECT_EQ (runner.output[0][100], 0.125f);
}

TEST (PreInstance, PlaysAQuietNoiseBurstForFourSecondsAfterTheMeasureSignal)
{
    // 44.1 kHz in blocks of 441 (10 ms), so 400 blocks are exactly 4 s.
    PairRunner runner ({ 44100.0, 441, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& pre = runner.harness.getPre();
    runner.harness.getPost().parameters.bypassIngredients = true;

    TavlinAudioProcessor::genericSignalling[0] = SignalMeasureBurst;
    float peak = 0.0f;

    for (int block = 0; block < 400; ++block)
    {
        for (auto& channel : runner.input)
            channel.assign (441, 0.9f);
        runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 441);

        for (int i = 0; i < 441; ++i)
        {
            ASSERT_EQ (runner.output[0][(size_t) i], runner.output[1][(size_t) i]);
            peak = std::max (peak, std::abs (runner.output[0][(size_t) i]));
        }
        // Never above 0.0031623, that is 10^−2.5 or −50 dBFS, and both channels equal.
        ASSERT_LE (peak, 0.0031623f);
    }

    // The burst did play close to that ceiling.
    EXPECT_GT (peak, 0.003f);
    EXPECT_LE (pre.measurementCountdown.load(), 0);

    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 441);
    EXPECT_EQ (runner.output[0][0], 0.9f) << "back to the input after 4 s";
}

TEST (PreInstance, ABurstAskedForOrRunningWhileBypassedIsDropped)
{
    // Noise played once the host ends the bypass would replace the programme with nobody
    // measuring it.
    PairRunner runner ({ 48000.0, 256, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& pre = runner.harness.getPre();
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;

    // Once with the burst only requested, once after a normal block has started it.
    for (const auto burstRunning : { false, true })
    {
        TavlinAudioProcessor::genericSignalling[0] = SignalMeasureBurst;
        if (burstRunning)
            runner.block();

        block.clear();
        // A bypassed block must clear both the countdown and the request bit.
        pre.processBlockBypassed (block, midi);
        EXPECT_EQ (pre.measurementCountdown.load(), 0) << burstRunning;
        EXPECT_EQ (TavlinAudioProcessor::genericSignalling[0].load() & SignalMeasureBurst, 0u) << burstRunning;
    }
}

TEST (PairedInstance, ABlockInAJustSwitchedRoleStaysOutOfTheExchange)
{
    // The window switches the role first; the slot of the old role is released at the next
    // pairing step. A block in between must neither write the group's FIFO as a second writer
    // nor take the signals meant for the real pre instance.
    PairRunner runner ({ 48000.0, 256, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& post = runner.harness.getPost();
    auto& fifo = TavlinAudioProcessor::globalBuffer[0];
    // FIFO fill before the block, to show the block writes nothing.
    const auto ready = fifo.getNumReady();
    TavlinAudioProcessor::genericSignalling[0] = SignalMeasureBurst;

    post.parameters.isPre = true;
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    post.processBlock (block, midi);

    EXPECT_EQ (fifo.getNumReady(), ready);
    EXPECT_EQ (TavlinAudioProcessor::genericSignalling[0].load(), (uint32_t) SignalMeasureBurst);
    EXPECT_EQ (post.measurementCountdown.load(), 0);
    // Reset so later tests start without a pending burst.
    TavlinAudioProcessor::genericSignalling[0] = 0;
}

TEST (PreInstance, OnlyTheLastOfTwoSignalsIsServed)
{
    PairRunner runner ({ 48000.0, 128, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& post = runner.harness.getPost();
    // One block to settle the pair.
    runner.block();

    // Two signals before the pre instance's next block: a burst, then shared settings with a new
    // frequency.
    TavlinAudioProcessor::genericSignalling[0].store (SignalMeasureBurst);
    auto settings = post.parameters.analysisModeParameters[0].shared;
    settings.generatorSettings.frequency = 123.0;
    post.publishSharedParam (settings);

    runner.block();
    EXPECT_EQ (runner.harness.getPre().measurementCountdown.load(), 0) << "the burst was replaced";
    EXPECT_EQ (runner.harness.getPre().parameters.analysisModeParameters[0].shared.generatorSettings.frequency, 123.0);
}

// Offline renders in some hosts use very long blocks; the pre instance writes the whole block
// before the post reads it, so the exchange must hold it all.
class LongHostBlock : public testing::TestWithParam<int>
{
};

TEST_P (LongHostBlock, KeepsTheBypassedSignalAligned)
{
    // Host block sizes from 4096 to 131072 frames.
    const auto blockSize = GetParam();
    PairRunner runner ({ 48000.0, blockSize, 2, 0 });
    ASSERT_TRUE (runner.start());
    auto& post = runner.harness.getPost();
    // The difference is zero only when processed and bypassed line up sample for sample.
    post.parameters.outMixMode = OutDifference;
    // Three blocks of a 0.3 signal.
    runner.run (blockSize * 3, 0.3f);

    for (const auto& channel : runner.output)
        for (auto sample : channel)
            ASSERT_EQ (sample, 0.0f);
    // No block was too large for the exchange.
    EXPECT_EQ (post.exchangeOverruns.load(), 0u);
}

// 10000 is processed in pieces of at most 4096 frames, as every block above that is.
INSTANTIATE_TEST_SUITE_P (BlockSizes, LongHostBlock, testing::Values (4096, 10000, 32768, 44100, 48000, 65536, 131072));

TEST (PostInstance, ABlockLongerThanTheExchangeIsSilencedAndCounted)
{
    // A host that sends more than it announced: the exchange cannot hold the block.
    const auto frames = TavlinAudioProcessor::globalBuffer[0].getCapacity();
    // Blocks exactly the exchange's capacity, larger than the 4096 announced below.
    PairRunner runner ({ 48000.0, frames, 2, 0 });
    auto& post = runner.harness.getPost();
    // Both instances are prepared for 4096 before pairing.
    for (auto* processor : { &runner.harness.getPre(), &post })
        processor->prepareToPlay (48000.0, 4096);
    ASSERT_TRUE (runner.harness.pair());
    // One block of the announced size first, before difference mode.
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 4096);
    post.parameters.outMixMode = OutDifference;

    constexpr float peak = 0.3f;
    // Two blocks of full capacity, each counted as one overrun.
    runner.run (frames * 2, peak);

    // The difference with a silenced bypassed signal is the processed one: never louder.
    for (const auto& channel : runner.output)
        for (auto sample : channel)
            ASSERT_LE (std::abs (sample), peak);
    EXPECT_EQ (post.exchangeOverruns.load(), 2u);
    // The output is the processed signal alone, so it is not silent.
    EXPECT_NE (runner.output[0][100], 0.0f);

    // A block of the announced size is aligned again.
    runner.fillInput (peak);
    // 4096 frames again: the difference is zero throughout and no overrun is added.
    runner.harness.processBlock (runner.inputPointers.data(), runner.outputPointers.data(), 4096);
    for (const auto& channel : runner.output)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (channel[(size_t) i], 0.0f);
    EXPECT_EQ (post.exchangeOverruns.load(), 2u);
}
} // namespace
