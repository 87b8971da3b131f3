#include "PairRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
struct MeasurementCase
{
    int delay;
    double sampleRate;
    int blockSize;
};

std::string caseName (const testing::TestParamInfo<MeasurementCase>& info)
{
    return "delay" + std::to_string (info.param.delay) + "_" + std::to_string ((int) info.param.sampleRate)
           + "Hz_block" + std::to_string (info.param.blockSize);
}

/** Difference output, the delayed path filled, then `blocks` blocks that must be silent. */
void expectSilentDifference (PairRunner& runner, int longestDelay, int blocks)
{
    runner.harness.getPost().parameters.outMixMode = OutDifference;
    runner.run (longestDelay + 2 * runner.harness.getOptions().blockSize, 0.1f);
    for (int block = 0; block < blocks; ++block)
    {
        runner.block (0.1f);
        for (const auto& channel : runner.output)
            for (auto sample : channel)
                ASSERT_EQ (sample, 0.0f);
    }
}

class LatencyMeasurement : public testing::TestWithParam<MeasurementCase>
{
};

TEST_P (LatencyMeasurement, FindsTheChainsDelayExactlyAndNullsTheDifference)
{
    const auto [delay, sampleRate, blockSize] = GetParam();
    PairRunner runner ({ sampleRate, blockSize, 2, 0 });
    ChainFixtures::DelayChain chain (delay, 2);
    runner.harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    ASSERT_TRUE (runner.start());
    runner.run (blockSize * 4, 0.1f);

    auto& post = runner.harness.getPost();
    runner.harness.pressLatencyCorrection();

    // The delay changes only in the block after the one that ends the countdown.
    bool countdownEnded = false;
    for (int guard = 0; guard < 1000000 && ! countdownEnded; ++guard)
    {
        runner.block (0.1f);
        countdownEnded = post.measurementCountdown.load() <= 0;
        ASSERT_EQ (post.delayLine.getDelay(), 0);
    }
    runner.block (0.1f);
    EXPECT_EQ (post.parameters.usedLatency, delay);
    EXPECT_EQ (post.delayLine.getDelay(), delay);

    // With the bypassed signal aligned, the difference of a delay-only chain is exactly silent.
    expectSilentDifference (runner, delay, 8);
}

INSTANTIATE_TEST_SUITE_P (Chains, LatencyMeasurement,
                          testing::ValuesIn ([] {
                              std::vector<MeasurementCase> cases;
                              for (const auto delay : { 0, 1, 64, 1000, 12345, 40000 })
                                  for (const auto rate : { 44100.0, 48000.0 })
                                      for (const auto block : { 64, 512 })
                                          cases.push_back ({ delay, rate, block });
                              return cases;
                          }()),
                          caseName);

// A chain that delays its channels differently (a per-channel delay compensator, a stereo
// width processor): each channel is aligned by its own latency and nulls exactly.
class ChannelLatencies : public testing::TestWithParam<std::pair<int, int>>
{
};

/** Each channel of a stereo block delayed by its own number of samples. */
struct ChannelDelays
{
    ChannelDelays (int left, int right) : leftDelay (left, 1), rightDelay (right, 1) {}

    void operator() (juce::AudioBuffer<float>& block)
    {
        juce::AudioBuffer<float> l (block.getArrayOfWritePointers(), 1, block.getNumSamples());
        juce::AudioBuffer<float> r (block.getArrayOfWritePointers() + 1, 1, block.getNumSamples());
        leftDelay (l);
        rightDelay (r);
    }

    ChainFixtures::DelayChain leftDelay, rightDelay;
};

TEST_P (ChannelLatencies, EachChannelNullsByItsOwnLatency)
{
    const auto [left, right] = GetParam();
    constexpr int blockSize = 256;
    PairRunner runner ({ 48000.0, blockSize, 2, 0 });
    ChannelDelays chain (left, right);
    runner.harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    ASSERT_TRUE (runner.start());
    runner.measureLatency (0.1f);

    auto& post = runner.harness.getPost();
    EXPECT_EQ (post.parameters.usedLatency, left);
    EXPECT_EQ (post.parameters.usedLatencyRight, right);

    post.parameters.outMixMode = OutDifference;
    runner.run (std::max (left, right) + 2 * blockSize, 0.1f);
    for (int block = 0; block < 8; ++block)
    {
        runner.block (0.1f);
        for (int ch = 0; ch < 2; ++ch)
            for (auto sample : runner.output[(size_t) ch])
                ASSERT_EQ (sample, 0.0f) << "channel " << ch;
    }

    // A typed latency aligns both channels by it again.
    post.useTypedLatency (left);
    runner.run (std::max (left, right) + 2 * blockSize, 0.1f);
    EXPECT_EQ (post.delayLine.getDelay (1), left);
}

INSTANTIATE_TEST_SUITE_P (Chains, ChannelLatencies,
                          testing::Values (std::pair { 0, 300 }, std::pair { 1000, 700 }, std::pair { 12345, 40000 }));

// Latencies beyond the rough range, up to the 10 s the delay line applies: the burst plays on
// and a long search finds them exactly; just beyond 10 s the measurement says so and changes
// nothing.
struct LongCase
{
    const char* name;
    double sampleRate;
    double seconds;
    bool measurable;
};

class LongLatency : public testing::TestWithParam<LongCase>
{
};

TEST_P (LongLatency, IsMeasuredExactlyUpToTenSecondsAndRefusedBeyond)
{
    const auto c = GetParam();
    constexpr int blockSize = 512;
    const auto delay = (int) std::lround (c.seconds * c.sampleRate);
    PairRunner runner ({ c.sampleRate, blockSize, 2, 0 });
    ChainFixtures::DelayChain chain (delay, 2);
    runner.harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    ASSERT_TRUE (runner.start());

    auto& post = runner.harness.getPost();
    post.useTypedLatency (123);
    runner.harness.pressLatencyCorrection();
    int frames = 0;
    for (; frames < 20 * (int) c.sampleRate && runner.harness.isMeasuring(); frames += blockSize)
        runner.block (0.1f);

    EXPECT_LE (frames, (TavlinAudioProcessor::longMeasurementSeconds + 0.1) * c.sampleRate);
    LatencyResult result;
    ASSERT_TRUE (post.latencyResult.tryRead (result));

    if (! c.measurable)
    {
        EXPECT_EQ (result.outcome, LatencyResult::outOfRange);
        EXPECT_EQ (post.parameters.usedLatency, 123) << "a refused measurement keeps the latency in use";
        return;
    }

    EXPECT_EQ (result.outcome, LatencyResult::measured);
    EXPECT_EQ (post.parameters.usedLatency, delay);
    EXPECT_EQ (post.parameters.usedLatencyRight, delay);
    EXPECT_LE (runner.harness.getPre().measurementCountdown.load(), 0) << "the burst ends with the measurement";

    expectSilentDifference (runner, delay, 4);
}

INSTANTIATE_TEST_SUITE_P (Delays, LongLatency,
                          testing::Values (LongCase { "oneAndAHalfSeconds48k", 48000.0, 1.5, true },
                                           LongCase { "fourSeconds96k", 96000.0, 4.2, true },
                                           LongCase { "justUnderTenSeconds48k", 48000.0, 9.99, true },
                                           LongCase { "tenSeconds96k", 96000.0, 10.0, true },
                                           LongCase { "justBeyondTenSeconds48k", 48000.0, 10.05, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A host without the window asks for "Latency Correction" in the post's state document; the
// request is served once, and never written back.
TEST (LatencyMeasurement, ARestoredDocumentCanAskForLatencyCorrection)
{
    constexpr int left = 700, right = 1000;
    PairRunner runner ({ 48000.0, 512, 2, 0 });
    ChannelDelays chain (left, right);
    runner.harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    ASSERT_TRUE (runner.start());
    runner.run (24000, 0.1f);

    auto& post = runner.harness.getPost();
    const juce::String document = R"(<Tavlin><ParameterForSerialization isPre="0" group="0" measureLatency="1"/></Tavlin>)";
    post.setStateInformation (document.toRawUTF8(), (int) document.getNumBytesAsUTF8());
    runner.block (0.1f);
    ASSERT_TRUE (runner.harness.isMeasuring());
    for (int guard = 0; guard < 10000 && runner.harness.isMeasuring(); ++guard)
        runner.block (0.1f);

    EXPECT_EQ (post.parameters.usedLatency, left);
    EXPECT_EQ (post.parameters.usedLatencyRight, right);

    juce::MemoryBlock saved;
    post.getStateInformation (saved);
    EXPECT_FALSE (saved.toString().contains ("measureLatency"));
    runner.run (48000, 0.1f);
    EXPECT_FALSE (runner.harness.isMeasuring()) << "one request, one measurement";
}

TEST (LatencyMeasurement, AGainInTheChainLeavesExactlyItsResidual)
{
    constexpr int delay = 300;
    constexpr float gain = 0.8f;
    PairRunner runner ({ 48000.0, 256, 2, 0 });
    ChainFixtures::DelayChain chain (delay, 2, gain);
    runner.harness.setChain ([&chain] (juce::AudioBuffer<float>& b) { chain (b); });
    ASSERT_TRUE (runner.start());
    runner.measureLatency();
    ASSERT_EQ (runner.harness.getPost().parameters.usedLatency, delay);

    runner.harness.getPost().parameters.outMixMode = OutDifference;

    // Keep the input of the last blocks to know what the chain saw `delay` samples ago.
    std::vector<std::vector<float>> history (2);
    for (int block = 0; block < 20; ++block)
    {
        runner.block (0.2f);
        for (int ch = 0; ch < 2; ++ch)
            history[(size_t) ch].insert (history[(size_t) ch].end(), runner.input[(size_t) ch].begin(), runner.input[(size_t) ch].end());
    }

    const auto total = (int) history[0].size();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            const auto x = history[(size_t) ch][(size_t) (total - 256 + i - delay)];
            ASSERT_EQ (runner.output[(size_t) ch][(size_t) i], gain * x - x) << "channel " << ch << " sample " << i;
        }
}

TEST (LatencyMeasurement, FindsTheDelayThroughAnEqAClipperAndGain)
{
    for (const auto delay : { 0, 1000, 12345 })
    {
        SCOPED_TRACE (delay);
        PairRunner runner ({ 48000.0, 512, 2, 0 });
        ChainFixtures::DelayChain delayChain (delay, 2);
        ChainFixtures::PeakEq eq (48000.0, 2);
        runner.harness.setChain ([&] (juce::AudioBuffer<float>& b) {
            delayChain (b);
            eq (b);
            ChainFixtures::softClip (b);
            b.applyGain (juce::Decibels::decibelsToGain (6.0f));
        });
        ASSERT_TRUE (runner.start());
        runner.measureLatency (0.1f);
        EXPECT_EQ (runner.harness.getPost().parameters.usedLatency, delay);
    }
}
//==============================================================================
// Between measurements the post instance keeps estimating, so the shown latency follows a
// chain whose latency changes. The counters restart every 4 s of signal and a restarted count
// is shown only after 1 s, so how fast it follows depends on where in that cycle the change
// falls: the table puts it early, in the middle and late.
class LatencyTracking : public testing::TestWithParam<std::tuple<double, int>>
{
};

TEST_P (LatencyTracking, FollowsAChangeOfTheChainsLatency)
{
    const auto [secondsAfterMeasurement, blockSize] = GetParam();
    constexpr double sampleRate = 48000.0;
    constexpr int before = 1000, after = 1300;

    PairRunner runner ({ sampleRate, blockSize, 2, 0 });
    ChainFixtures::DelayChain first (before, 2), second (after, 2);
    bool changed = false;
    runner.harness.setChain ([&] (juce::AudioBuffer<float>& b) { changed ? second (b) : first (b); });
    ASSERT_TRUE (runner.start());
    runner.measureLatency (0.1f);

    auto& post = runner.harness.getPost();
    ASSERT_EQ (post.parameters.usedLatency, before);
    runner.run ((int) (secondsAfterMeasurement * sampleRate), 0.1f);
    ASSERT_EQ (post.latestMostLikelyLatency.load(), before);

    changed = true;
    int frames = 0;
    while (post.latestMostLikelyLatency.load() != after && frames < (int) (10.0 * sampleRate))
    {
        runner.block (0.1f);
        frames += blockSize;
    }

    const auto seconds = frames / sampleRate;
    RecordProperty ("secondsToFollow", juce::String (seconds, 3).toStdString());
    EXPECT_LE (seconds, 2.6);

    // And it stays there.
    runner.run ((int) (5.0 * sampleRate), 0.1f);
    EXPECT_EQ (post.latestMostLikelyLatency.load(), after);
    EXPECT_EQ (post.parameters.usedLatency, before) << "only a measurement changes the latency in use";
}

INSTANTIATE_TEST_SUITE_P (ChangeTimes, LatencyTracking,
                          testing::Combine (testing::Values (0.0, 1.5, 2.5, 3.5), testing::Values (64, 512)));

} // namespace
