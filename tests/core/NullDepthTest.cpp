/*
 * Compares the post instance's live null-depth figure with one computed from the raw energies.
 * Each parameterised case runs a PairRunner whose chain delays by 300 samples, scales by a gain
 * and adds noise of its own. Over one measured second the test sums the chain's output energy and
 * the energy of the post's Difference-mode output, then converts them with
 * NullDepthMeter::depthDb. The other tests show that the meter is computed only while a
 * NullDepthReading exists, restarts for each new reader, needs a full quarter second before it is
 * valid, and gives no reading on silence.
 */
#include "PairRunner.h"

#include <gtest/gtest.h>

namespace
{
/** A chain: a whole-sample delay, a gain (negative inverts) and noise of its own added. */
struct NullCase
{
    std::string name;
    // Multiplies every sample after the delay; a negative value inverts the chain.
    float gain;
    float addedNoisePeak;
    // When set, Match Gain is pressed and the matched figure is compared instead of the raw one.
    bool matchGain;
};

class NullDepth : public testing::TestWithParam<NullCase>
{
};

// The live figure against the command-line tool's: the energy of the post instance's output in
// Difference mode against the energy the chain put out, over a second.
TEST_P (NullDepth, TheLiveFigureAgreesWithTheToolsWithinHalfADecibel)
{
    const auto& c = GetParam();
    PairRunner runner ({ 48000.0, 512, 2, 3 });
    ChainFixtures::DelayChain delay (300, 2);
    // A fixed seed makes the chain's noise the same on every run.
    juce::Random noise (99);
    double processedEnergy = 0.0;
    // Stays false until the measured second, so energy from latency measurement and settling is
    // left out of processedEnergy.
    bool collecting = false;

    runner.harness.setChain ([&] (juce::AudioBuffer<float>& block)
    {
        delay (block);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* samples = block.getWritePointer (ch);
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                // The added noise is uniform in plus or minus addedNoisePeak.
                samples[i] = c.gain * samples[i] + c.addedNoisePeak * (2.0f * noise.nextFloat() - 1.0f);
                if (collecting)
                    processedEnergy += (double) samples[i] * samples[i];
            }
        }
    });

    ASSERT_TRUE (runner.start());
    // Latency is measured before the window opens, so the 300-sample delay is compensated when the
    // figure starts.
    runner.measureLatency (0.5f);
    auto& post = runner.harness.getPost();
    const NullDepthReading window (post);
    // Inverting the post's phase when the chain inverts lets the difference null.
    post.parameters.phaseInvert = c.gain < 0.0f;

    if (c.matchGain)
    {
        runner.harness.pressMatchGain();
        // Four seconds of noise give gain matching time to act before the figure is read.
        runner.run (4 * 48000, 0.5f);
    }

    post.parameters.outMixMode = OutDifference;
    // This half second in Difference mode is not collected, so the switch itself does not enter
    // either energy.
    runner.run (48000 / 2, 0.5f);

    collecting = true;
    double differenceEnergy = 0.0;
    // The loop stops once done reaches 48000, so it runs 94 blocks of 512, or 48128 frames; the
    // chain sums processedEnergy over the same blocks.
    for (int done = 0; done < 48000; done += 512)
    {
        runner.block (0.5f);
        for (const auto& channel : runner.output)
            for (auto sample : channel)
                differenceEnergy += (double) sample * sample;
    }

    const auto tool = NullDepthMeter::depthDb (differenceEnergy, processedEnergy);
    const auto live = post.nullDepth.read();
    ASSERT_TRUE (live.valid);
    EXPECT_NEAR (c.matchGain ? live.matchedDb : live.rawDb, tool, 0.5);

    if (! c.matchGain)
        EXPECT_FLOAT_EQ (live.rawDb, live.matchedDb) << "gains at 0 dB: raw and matched are the same figure";
}

INSTANTIATE_TEST_SUITE_P (Chains, NullDepth,
                          testing::Values (NullCase { "transparent", 1.0f, 0.0f, false },
                                           NullCase { "trimmed", 0.5f, 0.0f, false },
                                           NullCase { "trimmedAndMatched", 0.5f, 0.002f, true },
                                           NullCase { "inverted", -1.0f, 0.0f, false },
                                           NullCase { "noisy", 1.0f, 0.005f, false },
                                           NullCase { "noisyTrimmedAndMatched", 0.7f, 0.01f, true }),
                          [] (const auto& info) { return info.param.name; });

// The figure is only shown: without a window the post does not compute it, and a window that
// opens later sees a figure of its own quarter seconds, not one left from before.
TEST (NullDepth, RunsOnlyWhileReadAndStartsAfreshForANewReader)
{
    PairRunner runner ({ 48000.0, 512, 2, 4 });
    ChainFixtures::DelayChain delay (300, 2);
    runner.harness.setChain ([&] (juce::AudioBuffer<float>& block) { delay (block); });
    ASSERT_TRUE (runner.start());
    runner.measureLatency (0.5f);
    auto& post = runner.harness.getPost();

    runner.run (48000, 0.5f);
    EXPECT_FALSE (post.nullDepth.read().valid) << "no reader: nothing computed";

    {
        const NullDepthReading window (post);
        // The run rounds up to whole blocks: 11488 frames take 23 blocks, or 11776 frames, which
        // is still short of the 12000 in a quarter second at 48 kHz.
        runner.run (12000 - 512, 0.5f);
        EXPECT_FALSE (post.nullDepth.read().valid) << "less than a quarter second read";
        // Two more blocks bring the total to 12800 frames, past the span.
        runner.run (1024, 0.5f);
        ASSERT_TRUE (post.nullDepth.read().valid);
        // Only delay is applied here, so the difference is exactly zero and the figure is the
        // meter's exact value.
        EXPECT_EQ (post.nullDepth.read().rawDb, NullDepthMeter::exactDb);
    }

    runner.run (48000, 0.5f);
    const NullDepthReading laterWindow (post);
    runner.block (0.5f);
    // A new reader after a gap gets no figure from a single block.
    EXPECT_FALSE (post.nullDepth.read().valid) << "a new reader waits for a span of its own";
}

TEST (NullDepthMeter, SilenceGivesNoReadingAndSpansAreAQuarterSecond)
{
    NullDepthMeter meter;
    // At 48 kHz a span is 12000 frames.
    meter.prepare (48000.0);
    std::vector<float> zeros (12000), ones (12000, 0.5f);
    const float* silent[1] = { zeros.data() };
    const float* signal[1] = { ones.data() };

    meter.add (silent, silent, 1, 12000, 1.0f, 1.0f);
    EXPECT_FALSE (meter.read().valid);

    // 11999 frames of signal after the silent span still fall short of a span of signal.
    meter.add (signal, silent, 1, 11999, 1.0f, 1.0f);
    EXPECT_FALSE (meter.read().valid) << "one frame short of the span";
    meter.add (signal, silent, 1, 1, 1.0f, 1.0f);
    ASSERT_TRUE (meter.read().valid);
    // The second input is silent, so the difference carries the whole signal energy: 0 dB.
    EXPECT_FLOAT_EQ (meter.read().rawDb, 0.0f);

    meter.add (signal, signal, 1, 12000, -1.0f, 1.0f);
    // With one gain at -1, two equal signals of 0.5 differ by 1.0, so the energy is four times
    // larger, and 10·log10(4) ≈ 6.02 dB.
    EXPECT_NEAR (meter.read().rawDb, 6.02f, 0.01f) << "an inverted difference doubles";
}
} // namespace
