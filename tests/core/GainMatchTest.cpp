/*
 * Tests gain matching on a pre/post pair whose chain only multiplies by a gain, with every run
 * feeding a constant level of 0.2. GainPair builds a stereo runner at 48 kHz and installs the
 * chain, and the tests then read the post's sample counter, its update flag and its pass and
 * bypass gains. A match starts only after pressMatchGain and measures over a 3-second window. In
 * contiguous mode the post keeps following the level after that window closes.
 */
#include "PairRunner.h"

#include <gtest/gtest.h>

namespace
{
/** A pair at 48 kHz whose chain is a plain gain. */
struct GainPair
{
    explicit GainPair (float chainGain, int blockSize = 480)
        : runner ({ 48000.0, blockSize, 2, 0 }), gain (chainGain)
    {
        // The lambda captures this and reads gain on every block, so assigning pair.gain later
        // changes the chain in the middle of a run. Because of that capture, a GainPair must not
        // be copied or moved.
        runner.harness.setChain ([this] (juce::AudioBuffer<float>& b) { b.applyGain (gain); });
        // EXPECT rather than ASSERT, because ASSERT cannot return from a constructor.
        EXPECT_TRUE (runner.start());
    }

    TavlinAudioProcessor& post() { return runner.harness.getPost(); }

    PairRunner runner;
    float gain;
};

TEST (GainMatch, NothingIsMeasuredUntilAResetIsRequested)
{
    GainPair pair (2.0f);
    pair.runner.run (48000 * 4, 0.2f);

    // The counter advances even though no match was requested, yet neither the gain nor the update
    // flag changes.
    EXPECT_EQ (pair.post().gainSampleCount.load(), 576000u);
    EXPECT_EQ (pair.post().parameters.passGain, 1.0f);
    EXPECT_FALSE (pair.post().gainMatchUpdated.load());
}

TEST (GainMatch, OneShotEndsAfterExactlyThreeSecondsEvenInsideABlock)
{
    // 144000 is not a multiple of 700: the window ends inside the 206th block.
    GainPair pair (2.0f, 700);
    pair.runner.harness.pressMatchGain();

    // 205 blocks of 700 samples give 143500 samples, which is 500 short of the 144000 that make 3
    // s at 48 kHz.
    pair.runner.run (700 * 205, 0.2f);
    EXPECT_EQ (pair.post().gainSampleCount.load(), 143500u);
    EXPECT_FALSE (pair.post().gainMatchUpdated.load());

    // Only the first 500 samples of this 700-sample block complete the window, so the counter
    // stops at exactly 144000 rather than 144200.
    pair.runner.block (0.2f);
    EXPECT_EQ (pair.post().gainSampleCount.load(), 144000u);
    // exchange clears the flag, so the check below can show that no second update follows.
    EXPECT_TRUE (pair.post().gainMatchUpdated.exchange (false));

    // The match is one-shot: ten more blocks neither count samples nor raise the flag again.
    pair.runner.run (700 * 10, 0.2f);
    EXPECT_EQ (pair.post().gainSampleCount.load(), 144000u);
    EXPECT_FALSE (pair.post().gainMatchUpdated.load());
}

struct TargetCase
{
    const char* name;
    float chainGainDb;
    bool targetIsPost;
    // Expected values: a 6 dB louder chain sets the pass gain to -6 dB (0.5012) when the processed
    // side is the target, or the bypass gain to +6 dB (1.9953) otherwise, and the other gain
    // returns to 1. A 20 dB difference stops at the 10 dB limit, giving 0.31623 or 3.16228.
    float expectedPassGain;
    float expectedBypassGain;
};

class GainMatchTarget : public testing::TestWithParam<TargetCase>
{
};

TEST_P (GainMatchTarget, SetsOneGainToTheLevelRatioWithinTenDecibels)
{
    const auto c = GetParam();
    GainPair pair (juce::Decibels::decibelsToGain (c.chainGainDb));
    pair.post().parameters.gainMatchTargetIsPost = c.targetIsPost;
    // Both gains start at 0.7, so the results show that the gain which is not the target is put
    // back to 1.
    pair.post().parameters.passGain = 0.7f;
    pair.post().parameters.bypassGain = 0.7f;

    pair.runner.harness.pressMatchGain();
    // 3 s plus one extra 480-sample block, so the window has certainly closed by the end of the
    // run.
    pair.runner.run (48000 * 3 + 480, 0.2f);

    EXPECT_NEAR (pair.post().parameters.passGain, c.expectedPassGain, 1e-4);
    EXPECT_NEAR (pair.post().parameters.bypassGain, c.expectedBypassGain, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Targets, GainMatchTarget,
                          testing::Values (TargetCase { "louderProcessedTargetProcessed", 6.0f, true, 0.5012f, 1.0f },
                                           TargetCase { "louderProcessedTargetBypassed", 6.0f, false, 1.0f, 1.9953f },
                                           TargetCase { "twentyDbLouderLimited", 20.0f, true, 0.31623f, 1.0f },
                                           TargetCase { "twentyDbLouderLimitedBypassed", 20.0f, false, 1.0f, 3.16228f },
                                           TargetCase { "twentyDbQuieterLimited", -20.0f, true, 3.16228f, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (GainMatch, SilenceOnTheProcessedSideChangesNothing)
{
    for (const bool contiguous : { false, true })
    {
        // A chain gain of 0 silences the processed side, so there is no level ratio to match, and
        // each mode must leave both gains and the flag untouched.
        GainPair pair (0.0f);
        pair.post().parameters.gainMatchContiguousMode = contiguous;
        pair.post().parameters.passGain = 0.7f;
        pair.post().parameters.bypassGain = 0.8f;
        pair.runner.harness.pressMatchGain();
        pair.runner.run (48000 * 4, 0.2f);

        EXPECT_EQ (pair.post().parameters.passGain, 0.7f);
        EXPECT_EQ (pair.post().parameters.bypassGain, 0.8f);
        EXPECT_FALSE (pair.post().gainMatchUpdated.load());
    }
}

TEST (GainMatch, WithoutPartnerTheBypassedTargetGoesToTheUpperLimit)
{
    // A lone post instance with no paired pre, so it has no bypassed reference to measure against.
    TavlinAudioProcessor post;
    post.parameters.isPre = false;
    post.parameters.group = 7;
    post.parameters.gainMatchTargetIsPost = false;
    post.prepareToPlay (48000.0, 512);
    post.gainMatchResetRequest = true;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // 300 blocks of 512 samples make 153600 samples, which is more than the 144000 in the 3-second
    // window.
    for (int block = 0; block < 300; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
        post.processBlock (buffer, midi);
    }

    EXPECT_NEAR (post.parameters.bypassGain, 3.16228f, 1e-4);
    EXPECT_EQ (post.parameters.passGain, 1.0f);
}

TEST (GainMatch, ContiguousModeFollowsALevelChange)
{
    GainPair pair (2.0f);
    pair.post().parameters.gainMatchContiguousMode = true;
    pair.runner.harness.pressMatchGain();

    pair.runner.run (48000 * 3 + 480, 0.2f);
    // A chain gain of 2 is 6 dB louder, so the pass gain is halved.
    EXPECT_NEAR (pair.post().parameters.passGain, 0.5f, 1e-3);
    EXPECT_TRUE (pair.post().gainMatchUpdated.exchange (false));

    // The chain gets 6 dB quieter: the matched gain moves toward 1 with every block.
    pair.gain = 1.0f;
    pair.runner.run (48000 * 3, 0.2f);
    const float halfway = pair.post().parameters.passGain;
    EXPECT_GT (halfway, 0.6f);
    EXPECT_LT (halfway, 0.9f);
    EXPECT_TRUE (pair.post().gainMatchUpdated.exchange (false));

    pair.runner.run (48000 * 12, 0.2f);
    // The pass gain keeps moving toward 1 during the following 12 s.
    EXPECT_GT (pair.post().parameters.passGain, halfway);

    // A reset forgets the earlier level at once.
    pair.runner.harness.pressMatchGain();
    pair.runner.run (48000 * 3 + 480, 0.2f);
    // The new window measures the chain at gain 1 only, so the pass gain goes straight to 1.
    EXPECT_NEAR (pair.post().parameters.passGain, 1.0f, 1e-3);
}
} // namespace
