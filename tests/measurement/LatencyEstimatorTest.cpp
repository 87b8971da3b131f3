/*
 * Tests LatencyEstimator, which takes blocks of a processed and a bypassed signal and reports the
 * most likely delay between them. DelayedPair builds both views from one generated source, so the
 * true delay is known, and feed walks them in whole blocks. The suites drive the rough-then-fine
 * measurement over signals, rates and delays, and check that estimates come once per hop for any
 * block size. Fine mode is exercised with quiet input, counter resets, requests from other threads
 * and offsets outside the history. Further tests cover the CSV dump, allocation-free audio-thread
 * calls, and the MovingAverage and RealtimeDebugLog helpers.
 */
#include "WaitFor.h"
#include "AllocationCounter.h"
#include "TestSignals.h"

#include "Measurement/LatencyEstimator.h"
#include "Measurement/RealtimeDebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <regex>
#include <thread>

using TestSignals::Material;

namespace
{
// 1 << 12 = 4096, the size the expected interval below divides by.
constexpr int fftOrder = 12;
constexpr int blockSize = 512;

/** A continuous signal and the same signal delayed by `delay` samples, as the post instance
    sees them: bypassed[t] = s[t + delay], processed[t] = s[t]. */
struct DelayedPair
{
    // The source is delay samples longer than length, so length samples can be read from both
    // views; with delay 12345 and length 144000 it holds 156345.
    DelayedPair (Material material, double sampleRate, int delay, int length, uint32_t seed)
        : source (TestSignals::make (material, sampleRate, length + delay, seed)),
          processed (source.data()),
          bypassed (source.data() + delay)
    {
    }

    std::vector<float> source;
    // Both pointers point into source, so they stay valid only while this object lives and its
    // vector is not reallocated.
    const float* processed;
    const float* bypassed;
};

/** Adds whole blocks from `pos` while they end at or before `to`; advances pos past them and
    returns the last pair. */
std::pair<int, int> feed (LatencyEstimator& estimator, const float* processed, const float* bypassed, int& pos, int to)
{
    // A default-constructed pair is (0, 0), which is what is returned when not one whole block
    // fits.
    std::pair<int, int> result;

    // A tail shorter than a block is not fed, and pos stays at its start for the next call.
    for (; pos + blockSize <= to; pos += blockSize)
        result = estimator.add (processed + pos, bypassed + pos, blockSize);

    return result;
}

std::pair<int, int> feedRange (LatencyEstimator& estimator, const float* processed, const float* bypassed, int from, int to)
{
    // Takes from by value, so the caller's position is left alone.
    return feed (estimator, processed, bypassed, from, to);
}

using tavlin::test::waitFor;
} // namespace

//==============================================================================
// The measurement as the audio path drives it: two seconds in rough mode, then one second
// in fine mode around the rough result.
class LatencyMeasurement : public testing::TestWithParam<std::tuple<Material, double, int>>
{
};

TEST_P (LatencyMeasurement, FindsTheDelayExactly)
{
    const auto [material, sampleRate, delay] = GetParam();
    // At 48 kHz the rough phase ends at sample 96000 and the fine phase at 144000.
    const auto roughEnd = (int) (2.0 * sampleRate);
    const auto fineEnd = (int) (3.0 * sampleRate);
    // The seed depends on the delay and the rate, so each case gets its own signal: delay 511 at
    // 44100 Hz gives 3577 + 44100 = 47677.
    const DelayedPair signal (material, sampleRate, delay, fineEnd, (uint32_t) (delay * 7 + (int) sampleRate));

    LatencyEstimator estimator (fftOrder);
    estimator.reset ((float) sampleRate);
    estimator.startRoughMode ((float) sampleRate);

    const auto interval = estimator.getInterval();
    // At 48 kHz this is ceil((96000 + 4096) / 4096) = ceil(24.4) = 25.
    const auto expectedInterval = (int) std::ceil ((2.0 * sampleRate + 4096.0) / 4096.0);
    EXPECT_EQ (interval, expectedInterval);

    int pos = 0;
    // feed moves pos forward, so the fine phase continues exactly where the rough one stopped and
    // the signal stays continuous.
    feed (estimator, signal.processed, signal.bypassed, pos, roughEnd);
    const auto rough = estimator.getMostLikelyLatency();
    // The rough result need only be within one sampling interval of the true delay.
    EXPECT_NEAR (rough, delay, interval) << "rough result";

    // The fine search centres on the rough result; it must find the exact delay, keep the rough
    // value as its offset and sample every index.
    estimator.swtichToFineMode (rough);
    const auto result = feed (estimator, signal.processed, signal.bypassed, pos, fineEnd);

    EXPECT_EQ (estimator.getMostLikelyLatency(), delay);
    EXPECT_EQ (result.first, delay);
    EXPECT_EQ (estimator.getFineOffset(), rough);
    EXPECT_EQ (estimator.getInterval(), 1);
}

INSTANTIATE_TEST_SUITE_P (SignalsRatesAndDelays, LatencyMeasurement,
                          testing::Combine (testing::Values (Material::whiteNoise, Material::musicLike, Material::bandLimited),
                                            testing::Values (44100.0, 48000.0, 96000.0),
                                            testing::Values (0, 1, 511, 512, 4095, 12345, 40000)),
                          [] (const auto& testParam)
                          {
                              // Gives names such as "<material>_48000Hz_delay12345".
                              return TestSignals::nameOf (std::get<0> (testParam.param)) + "_"
                                     + std::to_string ((int) std::get<1> (testParam.param)) + "Hz_delay"
                                     + std::to_string (std::get<2> (testParam.param));
                          });

//==============================================================================
// Estimates come once per hop of signal whatever the block size; blocks that do not divide
// the hop, single samples, and blocks longer than the hop must still give the same results.
class EstimatesPerHop : public testing::TestWithParam<int>
{
};

TEST_P (EstimatesPerHop, SameResultsAndEstimateRateForAnyBlockSize)
{
    // Covers single samples, blocks that do not divide the hop, a block equal to the hop and
    // blocks longer than it.
    const auto block = GetParam();
    constexpr double sampleRate = 48000.0;
    constexpr int delay = 12345;
    const auto second = (int) sampleRate;
    const DelayedPair signal (Material::whiteNoise, sampleRate, delay, 5 * second, 21);

    LatencyEstimator estimator (fftOrder);
    estimator.reset ((float) sampleRate);
    estimator.startRoughMode ((float) sampleRate);
    const auto n = estimator.getFftSize();

    int pos = 0;
    // Feeds whole blocks up to end and returns how many samples went in; a shorter remainder waits
    // for the next call.
    const auto feedUntil = [&] (int end)
    {
        const auto start = pos;
        for (; pos + block <= end; pos += block)
            estimator.add (signal.processed + pos, signal.bypassed + pos, block);
        return pos - start;
    };

    // One estimate per hop, and at most one per block.
    const auto expectedEstimates = [&] (int samples, int hop) { return samples / std::max (hop, block); };

    // The measurement: two seconds rough, one second fine, every window.
    const auto roughSamples = feedUntil (2 * second);
    const auto rough = estimator.getMostLikelyLatency();
    EXPECT_NEAR (rough, delay, estimator.getInterval());
    // With blocks of 10000, nine blocks (90000 samples) fit before 96000, and 90000 / max(4096,
    // 10000) gives 9 estimates, give or take one.
    EXPECT_NEAR (estimator.getEstimateCount(), expectedEstimates (roughSamples, n), 1);

    estimator.swtichToFineMode (rough);
    const auto fineSamples = feedUntil (3 * second);
    EXPECT_EQ (estimator.getMostLikelyLatency(), delay);
    const auto fineEstimates = estimator.getEstimateCount();
    // The count is compared with the fine samples alone, so it starts again when the fine mode
    // begins.
    EXPECT_NEAR (fineEstimates, expectedEstimates (fineSamples, n), 1);

    // Tracking afterwards: every other window, still exact.
    const auto trackingSamples = feedUntil (5 * second);
    EXPECT_EQ (estimator.getMostLikelyLatency(), delay);
    // Tracking is counted as the growth since the fine phase, at a hop of 2n.
    EXPECT_NEAR (estimator.getEstimateCount() - fineEstimates, expectedEstimates (trackingSamples, 2 * n), 1);
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, EstimatesPerHop, testing::Values (1, 32, 37, 64, 1365, 1366, 3000, 4096, 10000));

//==============================================================================
// Fine mode at 44.1 kHz around 0 with white noise delayed by a few hundred samples.
class FineModeEstimator : public testing::Test
{
protected:
    // One second at 44.1 kHz.
    static constexpr int length = 44100;

    FineModeEstimator()
    {
        // Every test of this fixture starts in fine mode around offset 0.
        estimator.swtichToFineMode (0);
    }

    LatencyEstimator estimator { fftOrder };
};

TEST_F (FineModeEstimator, IdenticalSignalsGiveZeroForEveryEstimate)
{
    const auto noise = TestSignals::whiteNoise (length, 0.3f, 1);

    // As in a measurement, the histories already hold signal when the fine mode starts.
    int pos = 0;
    // Ten blocks, 5120 samples, fill the histories before the fine mode is switched on again.
    feed (estimator, noise.data(), noise.data(), pos, 10 * blockSize);
    estimator.swtichToFineMode (0);

    // Until the first fine estimate is done the average still shows the previous mode's.
    for (; pos + blockSize <= length; pos += blockSize)
    {
        const auto result = estimator.add (noise.data() + pos, noise.data() + pos, blockSize);

        // Until the first fine estimate exists, the result still comes from the earlier estimates,
        // so it is checked only after that.
        if (estimator.getEstimateCount() > 0)
            ASSERT_EQ (result, std::make_pair (0, 0)) << "at sample " << pos;
    }

    // At least (44100 − 5120) / hop estimates must have been made from the samples after the
    // switch.
    EXPECT_GE (estimator.getEstimateCount(), (length - 10 * blockSize) / estimator.getEstimateHop());
    EXPECT_EQ (estimator.getMostLikelyLatency(), 0);
}

TEST_F (FineModeEstimator, QuietBlocksChangeNothing)
{
    const DelayedPair signal (Material::whiteNoise, 44100.0, 300, length, 2);
    // A full second at delay 300 comes first, so there is a result to keep.
    const auto before = feedRange (estimator, signal.processed, signal.bypassed, 0, length);
    const auto totalBefore = estimator.getTotal();
    ASSERT_EQ (before.first, 300);

    const std::vector<float> silence (blockSize, 0.0f);
    const auto belowThreshold = TestSignals::whiteNoise (blockSize, 1.0e-5f, 3);   // RMS about 5.8e-6

    for (const auto* quiet : { &silence, &belowThreshold })
    {
        // Each quiet block must return the previous result and add nothing to the total.
        EXPECT_EQ (estimator.add (quiet->data(), quiet->data(), blockSize), before);
        EXPECT_EQ (estimator.getTotal(), totalBefore);
    }
}

TEST_F (FineModeEstimator, CounterResetRequestLetsTheResultFollowANewDelay)
{
    const DelayedPair first (Material::whiteNoise, 44100.0, 300, length, 4);
    const DelayedPair second (Material::whiteNoise, 44100.0, 700, length, 5);
    feedRange (estimator, first.processed, first.bypassed, 0, length);
    ASSERT_EQ (estimator.getMostLikelyLatency(), 300);

    // Without a reset the second's worth of 300 outvotes half a second of 700.
    feedRange (estimator, second.processed, second.bypassed, 0, 4 * blockSize);
    // Four blocks of 700 are not enough to outvote the 86 blocks of 300.
    EXPECT_EQ (estimator.getMostLikelyLatency(), 300);

    estimator.requestCounterReset();
    // The request is only queued: the total is still the 86 + 4 blocks fed, 90 × 512 = 46080
    // samples.
    EXPECT_EQ (estimator.getTotal(), (length / blockSize + 4) * blockSize) << "served only by the next add";

    estimator.add (second.processed + 4 * blockSize, second.bypassed + 4 * blockSize, blockSize);
    // The next add serves the reset, so the total restarts with the block just added.
    EXPECT_EQ (estimator.getTotal(), blockSize);

    // Continues from the sixth block, so the second signal stays continuous.
    feedRange (estimator, second.processed, second.bypassed, 5 * blockSize, length / 2);
    EXPECT_EQ (estimator.getMostLikelyLatency(), 700);
}

TEST_F (FineModeEstimator, RequestsFromAnotherThreadAreServedByTheNextAdd)
{
    const DelayedPair signal (Material::whiteNoise, 44100.0, 250, length, 6);
    feedRange (estimator, signal.processed, signal.bypassed, 0, length / 2);

    // The request comes from another thread, and the offset stays 0 until this thread's next add
    // takes it up.
    std::thread ([this] { estimator.swtichToFineMode (200); }).join();
    EXPECT_EQ (estimator.getFineOffset(), 0);
    estimator.add (signal.processed + length / 2, signal.bypassed + length / 2, blockSize);
    EXPECT_EQ (estimator.getFineOffset(), 200);

    // The histories stay, so the first fine estimate starts at once and ends within its five stages.
    feedRange (estimator, signal.processed, signal.bypassed, length / 2 + blockSize, length / 2 + 5 * blockSize);
    // The fine search around 200 must still find the true delay of 250.
    EXPECT_EQ (estimator.getMostLikelyLatency(), 250);

    // The reset is also only queued: the total is unchanged until the add that follows, which
    // leaves one block and offset 0.
    std::thread ([this] { estimator.reset (44100.0f); }).join();
    EXPECT_NE (estimator.getTotal(), 0);
    estimator.add (signal.processed, signal.bypassed, blockSize);
    EXPECT_EQ (estimator.getTotal(), blockSize);
    EXPECT_EQ (estimator.getFineOffset(), 0);
}

TEST_F (FineModeEstimator, SurvivesRequestsRacingWithAdd)
{
    const DelayedPair signal (Material::whiteNoise, 44100.0, 100, length, 7);
    // Stress test: one thread adds blocks without pause while this one sends 300 rounds of
    // requests.
    std::atomic<bool> running { true };

    std::thread audio ([&]
                       {
                           while (running.load())
                               feedRange (estimator, signal.processed, signal.bypassed, 0, 8 * blockSize);
                       });

    for (int i = 0; i < 300; ++i)
    {
        // Offsets run from −5000 to 299 × 37 − 5000 = 6063, and every third round also queues a
        // full reset.
        estimator.swtichToFineMode (i * 37 - 5000);
        estimator.requestCounterReset();

        if (i % 3 == 0)
            estimator.reset (44100.0f);

        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    running = false;
    audio.join();

    // Once the racing stops, a fresh fine mode at 0 must still find the delay exactly, sampling
    // every index.
    estimator.swtichToFineMode (0);
    feedRange (estimator, signal.processed, signal.bypassed, 0, length);
    EXPECT_EQ (estimator.getMostLikelyLatency(), 100);
    EXPECT_EQ (estimator.getInterval(), 1);
}

//==============================================================================
// A restored or typed-in rough latency can be anything; the windows must stay inside the
// histories and the result must stay on the searched grid around it.
class FineOffsetOutsideTheHistory : public FineModeEstimator,
                                    public testing::WithParamInterface<int64_t>
{
};

TEST_P (FineOffsetOutsideTheHistory, StaysOnTheGridAroundTheOffset)
{
    // Every parameter fits in an int.
    const auto offset = (int) GetParam();
    // Only 4096 samples are fed, so windows far from the offset may never hold signal.
    const DelayedPair signal (Material::whiteNoise, 44100.0, 100, 8 * blockSize, 8);

    estimator.swtichToFineMode (offset);
    const auto result = feedRange (estimator, signal.processed, signal.bypassed, 0, 8 * blockSize);

    // Windows that hold no signal yet give no estimate at all.
    if (estimator.getEstimateCount() == 0)
    {
        // With no estimate made, the result stays at (0, 0).
        EXPECT_EQ (result.first, 0);
        return;
    }

    // Clamps to the int range so that offset − 128 and offset + 1920 do not overflow at the int
    // limits; for INT_MAX the upper bound stays INT_MAX.
    const auto limit = [] (int64_t v) { return juce::jlimit ((int64_t) std::numeric_limits<int>::min(), (int64_t) std::numeric_limits<int>::max(), v); };
    EXPECT_GE (result.first, limit ((int64_t) offset - 128));
    EXPECT_LE (result.first, limit ((int64_t) offset + 1920));
}

// 92296 is the history length the other tests expect, so these include one history length back and
// three lengths plus 17 ahead.
INSTANTIATE_TEST_SUITE_P (Offsets, FineOffsetOutsideTheHistory,
                          testing::Values ((int64_t) std::numeric_limits<int>::max(), (int64_t) std::numeric_limits<int>::min(),
                                           -92296, 92296 * 3 + 17, -1000000, 50000));

TEST_F (FineModeEstimator, OffsetOneHistoryLengthAwayWrapsOntoTheSameWindow)
{
    const DelayedPair signal (Material::whiteNoise, 44100.0, 100, length, 9);
    // The bypassed signal's history is the one the fine offset reaches back into.
    const auto historyLength = estimator.getBypassedHistoryLength();

    // An offset of one whole history length reaches the same samples as offset 0.
    estimator.swtichToFineMode (historyLength);
    feedRange (estimator, signal.processed, signal.bypassed, 0, length);
    // The window wraps, but the reported latency keeps the offset: 100 + history length.
    EXPECT_EQ (estimator.getMostLikelyLatency(), 100 + historyLength);
}

//==============================================================================
TEST (LatencyEstimatorDump, WritesOneLinePerHistoryIndexInStorageOrderWithZerosSinceTheReset)
{
    // dump() writes dump.csv to the working directory, so the test moves into a fresh folder and
    // moves back at the end.
    const auto folder = juce::File::createTempFile ("dump");
    ASSERT_TRUE (folder.createDirectory());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    LatencyEstimator estimator (fftOrder);
    const auto a = TestSignals::whiteNoise (blockSize, 0.5f, 10);
    const auto b = TestSignals::whiteNoise (blockSize, 0.5f, 11);

    // What came before a reset must read as zeros afterwards.
    const auto before = TestSignals::whiteNoise (4096, 0.5f, 12);
    // Eight blocks of nonzero signal go into the history before the reset, so stale data would
    // show in the dump.
    for (int pos = 0; pos < 4096; pos += blockSize)
        estimator.add (before.data() + pos, before.data() + pos, blockSize);
    estimator.reset (44100.0f);

    // a goes in as the processed signal and b as the bypassed one, giving the first and second
    // columns.
    estimator.add (a.data(), b.data(), blockSize);

    estimator.dump();
    // The dump finishes on another thread, so the test polls until it is counted.
    ASSERT_TRUE (waitFor ([&] { return estimator.getFinishedDumps() == 1; }));

    std::ifstream file (folder.getChildFile ("dump.csv").getFullPathName().toStdString());
    // Each line holds two numbers in %e form with six decimals, separated by a tab.
    const std::regex format (R"(-?\d\.\d{6}e[+-]\d{2}\t-?\d\.\d{6}e[+-]\d{2})");
    std::string line;
    int lines = 0;

    while (std::getline (file, line))
    {
        ASSERT_TRUE (std::regex_match (line, format)) << "line " << lines << ": " << line;

        float first = 0, second = 0;
        std::sscanf (line.c_str(), "%e\t%e", &first, &second);
        // Lines are in storage order: the first 512 hold the block added after the reset, and
        // every later line must be zero.
        const auto expectedA = lines < blockSize ? a[(size_t) lines] : 0.0f;
        const auto expectedB = lines < blockSize ? b[(size_t) lines] : 0.0f;
        // The relative tolerance covers printing to six decimals, and the tiny absolute term lets
        // exact zeros match.
        ASSERT_NEAR (first, expectedA, 1.0e-6f * std::abs (expectedA) + 1.0e-12f);
        ASSERT_NEAR (second, expectedB, 1.0e-6f * std::abs (expectedB) + 1.0e-12f);
        ++lines;
    }

    // One line per history index.
    EXPECT_EQ (lines, 92296);

    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

//==============================================================================
TEST (LatencyEstimatorAllocation, AudioThreadCallsAllocateNothing)
{
    LatencyEstimator estimator (fftOrder);
    const DelayedPair signal (Material::whiteNoise, 44100.0, 1000, 100000, 12);
    // Four blocks are fed outside any scope, so that first-use setup is not measured.
    feedRange (estimator, signal.processed, signal.bypassed, 0, 4 * blockSize);

    struct Step
    {
        const char* name;
        std::function<void()> run;
    };

    int pos = 0;
    const auto addBlock = [&] (int n)
    {
        estimator.add (signal.processed + pos, signal.bypassed + pos, n);
        pos += n;
    };

    // The steps run in order on one estimator, and each is measured in its own scope.
    const Step steps[] = {
        { "add in plain mode", [&] { addBlock (blockSize); } },
        { "rough mode at the prepared rate", [&] { estimator.startRoughMode (44100.0f); addBlock (blockSize); } },
        { "rough mode at a higher rate than prepared", [&] { estimator.startRoughMode (96000.0f); addBlock (64); } },
        { "queued fine mode, new estimate values", [&] { estimator.swtichToFineMode (987); addBlock (blockSize); addBlock (64); } },
        { "queued reset", [&] { estimator.reset (44100.0f); addBlock (4096); } },
        { "counter reset request", [&] { estimator.requestCounterReset(); addBlock (blockSize); } },
        { "block longer than the history", [&] { pos = 0; addBlock (95000); } },
        { "counter reset and dump", [&] { estimator.resetCounterOnly(); estimator.dump(); } },
    };

    for (const auto& step : steps)
    {
        AllocationScope scope;
        step.run();
        EXPECT_EQ (scope.allocations(), 0) << step.name;
        EXPECT_EQ (scope.releases(), 0) << step.name;
    }

    // Rough mode at 96 kHz, above the rate the estimator was prepared for, must not grow the
    // history.
    EXPECT_EQ (estimator.getHistoryLength(), 92296) << "a higher rate reuses the prepared history";
}

TEST (MovingAverage, TakesTheFirstValueThenWeighsNewOnesByOneTwentyFirst)
{
    MovingAverage average;
    average.add (10.0);
    EXPECT_DOUBLE_EQ (average.get(), 10.0);
    average.add (31.0);
    // New values weigh 1/21: 10 + (31 − 10) / 21 = 11.
    EXPECT_DOUBLE_EQ (average.get(), 11.0);

    average.reset();
    // reset() keeps the value, and the next add replaces it outright instead of averaging.
    EXPECT_DOUBLE_EQ (average.get(), 11.0) << "kept until the next value";
    average.add (-4.0);
    EXPECT_DOUBLE_EQ (average.get(), -4.0);
}

TEST (RealtimeDebugLog, FormatsLinesAndDropsThemWhenFull)
{
    // No estimator or generator is alive here, so the measurement thread is not draining.
    RealtimeDebugLog::drain ([] (const char*) {});

    EXPECT_TRUE (RealtimeDebugLog::post ("Sampling Interval: ", 23));
    EXPECT_TRUE (RealtimeDebugLog::post ("Fine"));
    // INT_MIN must come out in full, sign included.
    EXPECT_TRUE (RealtimeDebugLog::post ("value ", std::numeric_limits<int>::min()));

    std::vector<std::string> lines;
    RealtimeDebugLog::drain ([&] (const char* line) { lines.emplace_back (line); });
    EXPECT_EQ (lines, (std::vector<std::string> { "Sampling Interval: 23", "Fine", "value -2147483648" }));

    int accepted = 0;

    // The 10000 cap ends the loop even if post never refuses.
    while (RealtimeDebugLog::post ("x") && accepted < 10000)
        ++accepted;

    // The log takes 256 lines before it starts dropping them.
    EXPECT_EQ (accepted, 256);
    // drain returns how many lines it passed on.
    EXPECT_EQ (RealtimeDebugLog::drain ([] (const char*) {}), 256);
    EXPECT_TRUE (RealtimeDebugLog::post ("after draining"));
    RealtimeDebugLog::drain ([] (const char*) {});
}
