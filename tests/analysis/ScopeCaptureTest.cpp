/*
 * Checks the oscilloscope capture engine by feeding it synthetic frames through ScopeFixture,
 * where A and B are functions of the absolute frame index, so every expected sample can be
 * computed. The cases cover the bin size chosen for each rate, each trigger mode down to its
 * starting frame, fractional capture lengths that must not drift, and the swap between shown and
 * written buffers in normal and incremental mode. They also cover one-shot length shifts from the
 * panel, envelope bins across the counter wrap, captures longer than the buffers, allocation-free
 * draining of the queue, the recent ring and the channel reductions.
 */
#include "AllocationCounter.h"
#include "ScopeFixture.h"

#include <cmath>
#include <numeric>

namespace
{
using tavlin::test::ScopeFixture;
using Capture = OscilloscopeCapture;

float silence (int64_t) { return 0.0f; }
float ramp (int64_t i) { return (float) i; } // exact up to 2^24 frames

//==============================================================================
struct BinSizeCase
{
    double sampleRate;
    int binSize;
};

class ScopeBinSize : public testing::TestWithParam<BinSizeCase>
{
};

// At 44100 Hz, 90 samples last about 2.04 ms, so 90 is expected, and every accepted size must also
// divide sampleCapacity evenly. A zero entry marks a rate where no divisor qualifies, and there
// the divisibility check is skipped.
TEST_P (ScopeBinSize, IsTheShortestDivisorLongerThanTwoMilliseconds)
{
    const auto c = GetParam();
    EXPECT_EQ (Capture::getDecentBinSize (c.sampleRate, 1000.0f), c.binSize);
    if (c.binSize > 0)
    {
        EXPECT_EQ (Capture::sampleCapacity % c.binSize, 0);
    }
}

// 96 samples last exactly 2 ms at 48 kHz and are rejected.
INSTANTIATE_TEST_SUITE_P (Rates, ScopeBinSize,
                          testing::Values (BinSizeCase { 44100.0, 90 }, BinSizeCase { 48000.0, 100 },
                                           BinSizeCase { 88200.0, 180 }, BinSizeCase { 96000.0, 200 },
                                           BinSizeCase { 192000.0, 400 }, BinSizeCase { 1.0e9, 0 }));

TEST_F (ScopeFixture, PrepareRecomputesTheBinSizeOnlyForANewRateOrWhenForced)
{
    // The fixture never calls prepare, so 120 is the size the capture starts with. The unforced
    // prepare below keeps it because the stored rate is already 44100.
    EXPECT_EQ (capture->getBinSize(), 120);
    capture->prepare (44100.0, false); // the stored rate already
    EXPECT_EQ (capture->getBinSize(), 120);
    capture->prepare (44100.0, true);
    EXPECT_EQ (capture->getBinSize(), 90);
    capture->prepare (96000.0, false);
    EXPECT_EQ (capture->getBinSize(), 200);
    EXPECT_EQ (capture->getSampleRate(), 96000.0);

    // No divisor fits: the bin size must still be usable by the modulo.
    capture->prepare (1.0e9, false);
    EXPECT_GT (capture->getBinSize(), 0);
    // At 1e9 Hz a 1e-6 s range is 1000 samples per capture. Feeding 5000 frames only has to run
    // through the bin modulo with the fallback size without dividing by zero.
    record().scopeShowRangeSec = 1.0e-6;
    feed (0, 5000, silence, ramp);
}

//==============================================================================
struct TriggerCase
{
    const char* name;
    int mode;
    float threshold;
    std::vector<float> b;
    int firesAt; // frame index, or -1
};

class ScopeTrigger : public ScopeFixture, public testing::WithParamInterface<TriggerCase>
{
};

TEST_P (ScopeTrigger, StartsACaptureOnTheExactFrame)
{
    const auto& c = GetParam();
    // A one-second range at 1000 Hz is 1000 samples, longer than any sequence here, so once a
    // capture starts it is still running at the end and isCapturing turns true at most once.
    configure (1000.0, 1.0, c.mode, c.threshold);
    const auto& b = c.b;

    int startedAt = -1;
    // The after callback runs once per frame with that frame's index, so startedAt is the first
    // frame after whose processing a capture is running.
    feed (0, (int64_t) b.size(), silence, [&] (int64_t i) { return b[(size_t) i]; }, [&] (int64_t i) {
        if (startedAt < 0 && capture->isCapturing())
            startedAt = (int) i;
    });

    EXPECT_EQ (startedAt, c.firesAt);
}

// Edge modes need the previous frame strictly on the other side and the current one at or past the
// threshold: 0.2 then 0.25 fires at 2, while 0.2499 delays it to the 0.3 at 3, and starting
// exactly on -0.25 never counts as below. First-non-zero needs three zero frames before a non-zero
// one, negative zeros included, so the opening 0.1 and the 0.5 after only two zeros are skipped.
// The unknown mode 7 never fires.
INSTANTIATE_TEST_SUITE_P (
    Modes, ScopeTrigger,
    testing::Values (
        TriggerCase { "freeRun", Capture::TriggerNone, 0.25f, { 0.0f, 0.0f }, 0 },
        TriggerCase { "upReachingTheThreshold", Capture::TriggerEdgeUpward, 0.25f, { 0.0f, 0.2f, 0.25f, 0.3f }, 2 },
        TriggerCase { "upJustBelowDoesNot", Capture::TriggerEdgeUpward, 0.25f, { 0.0f, 0.2f, 0.2499f, 0.3f }, 3 },
        TriggerCase { "upFromTheThresholdDoesNot", Capture::TriggerEdgeUpward, -0.25f, { -0.25f, -0.25f, -0.2f, 0.5f }, -1 },
        TriggerCase { "upNotOnTheWayDown", Capture::TriggerEdgeUpward, -0.25f, { -0.1f, -0.3f, -0.5f }, -1 },
        TriggerCase { "downReachingTheThreshold", Capture::TriggerEdgeDownward, 0.25f, { 0.5f, 0.3f, 0.25f }, 2 },
        TriggerCase { "downFromTheThresholdDoesNot", Capture::TriggerEdgeDownward, 0.25f, { 0.25f, 0.25f, 0.3f, 0.2f }, 3 },
        TriggerCase { "nonZeroAfterThreeZeros", Capture::TriggerFirstNonZero, 0.25f, { 0.1f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, -0.5f }, 7 },
        TriggerCase { "negativeZeroIsZero", Capture::TriggerFirstNonZero, 0.25f, { 0.1f, -0.0f, 0.0f, -0.0f, 1.0e-30f }, 4 },
        TriggerCase { "silenceAtTheStart", Capture::TriggerFirstNonZero, 0.25f, { 0.0f, 0.0f, 0.0f, 0.3f }, 3 },
        TriggerCase { "unknownModeNever", 7, 0.25f, { 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f }, -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScopeFixture, ATriggerDuringACaptureIsIgnored)
{
    configure (1000.0, 0.025, Capture::TriggerEdgeUpward, 0.5f); // 25 samples
    std::vector<int64_t> starts;
    // An upward crossing every 10 frames.
    feed (0, 100, silence, [] (int64_t i) { return i % 10 == 0 ? 1.0f : 0.0f; }, [&] (int64_t i) {
        // A write position of 1 means the capture has just stored its first frame, so this marks
        // the frame that started it.
        if (capture->getWritePosition() == 1)
            starts.push_back (i);
    });

    // A capture is 25 samples here, so the one started at frame 0 covers frames 0..24 and the
    // crossings at 10 and 20 are ignored. The next honoured crossing is at 30, and the same
    // happens after 60 and 90.
    EXPECT_EQ (starts, (std::vector<int64_t> { 0, 30, 60, 90 }));
}

//==============================================================================
struct LengthCase
{
    double sampleRate;
    double rangeSec;
};

class ScopeLength : public ScopeFixture, public testing::WithParamInterface<LengthCase>
{
};

TEST_P (ScopeLength, CarriesTheFractionSoThatCapturesNeverDrift)
{
    const auto c = GetParam();
    configure (c.sampleRate, c.rangeSec);
    const auto exact = c.rangeSec * c.sampleRate;
    // At 44100 Hz and 1 ms the exact length is 44.1, so each capture must be 44 or 45 samples. The
    // total after k+1 captures must also stay within 1.5 of (k+1) × 44.1, which holds only if the
    // fractional remainder is carried between captures rather than dropped each time.
    const auto rounded = (int) std::round (exact);

    // This feeds frames for about 400 captures plus 10, and allows one fewer to have finished by
    // the end.
    const auto lengths = captureLengths ((int64_t) (exact * 400) + 10, silence);
    ASSERT_GE (lengths.size(), 399u);

    int64_t total = 0;
    for (size_t k = 0; k < lengths.size(); ++k)
    {
        EXPECT_LE (std::abs (lengths[k] - rounded), 1) << "capture " << k;
        total += lengths[k];
        // The carry reaches the capture after the one whose remainder crossed 1, so the
        // running total may lag by up to 1.5 samples, but never more.
        ASSERT_LT (std::abs ((double) total - (double) (k + 1) * exact), 1.5) << "drift after capture " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Ranges, ScopeLength,
                          testing::Values (LengthCase { 44100.0, 0.1 }, LengthCase { 44100.0, 0.001 },
                                           LengthCase { 48000.0, 0.01 }, LengthCase { 44100.0, 0.00102 },
                                           LengthCase { 96000.0, 0.0033333 }));

TEST_F (ScopeFixture, AtOneMillisecondAbout1In10CapturesHold45Samples)
{
    configure (44100.0, 0.001);
    const auto lengths = captureLengths (44100, silence);
    // At 44.1 samples per capture the 0.1 remainder adds up to a whole sample about every tenth
    // capture. So the only lengths are 44 and 45, and 45 makes up close to 10% of them.
    const auto longOnes = std::count (lengths.begin(), lengths.end(), 45);
    EXPECT_EQ (std::count (lengths.begin(), lengths.end(), 44) + longOnes, (long) lengths.size());
    EXPECT_NEAR ((double) longOnes / (double) lengths.size(), 0.1, 0.01);
}

TEST_F (ScopeFixture, FreeRunCapturesFollowEachOtherAtTheSamePhase)
{
    configure (48000.0, 0.01);
    // A 1 kHz sine at 48 kHz repeats every 48 samples, and a 0.01 s capture is 480 samples,
    // exactly ten periods. Back-to-back free-run captures therefore each start where the sine is
    // zero, and any gap or extra sample between captures would shift that phase.
    const auto sine = [] (int64_t i) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) i / 48000.0); };

    std::vector<float> firstOfEach;
    auto seen = capture->getCompletedCaptures();
    feed (0, 48000, silence, sine, [&] (int64_t) {
        // A change in the completed count means a capture has just been swapped in, so its first B
        // sample is recorded at that point.
        if (capture->getCompletedCaptures() != seen)
        {
            seen = capture->getCompletedCaptures();
            firstOfEach.push_back (displayed (1, 1)[0]);
        }
    });

    ASSERT_GE (firstOfEach.size(), 90u);
    for (auto value : firstOfEach)
        EXPECT_NEAR (value, 0.0f, 1.0e-4f);
}

//==============================================================================
TEST_F (ScopeFixture, NormalModeShowsOnlyFinishedCaptures)
{
    configure (10000.0, 0.01); // 100 samples
    const auto pairAtStart = displayedPair();

    feed (0, 150, silence, ramp); // the first capture finished, the second is half way
    EXPECT_NE (displayedPair(), pairAtStart);
    auto shown = displayed (1, 100);
    // B is the ramp, so a display still holding the first capture reads exactly 0..99.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (shown[(size_t) i], (float) i) << "the first capture, untouched by the second";

    const auto pairDuringSecond = displayedPair();
    feed (150, 40, silence, ramp);
    // Frames 150..189 only extend the capture being written, so the shown pair and its values must
    // not move.
    EXPECT_EQ (displayedPair(), pairDuringSecond);
    EXPECT_EQ (displayed (1, 100), shown);

    feed (190, 20, silence, ramp); // the second ends at frame 200
    EXPECT_NE (displayedPair(), pairDuringSecond);
    // After frame 200 the display shows the second capture, which holds frames 100..199.
    EXPECT_EQ (displayed (1, 1)[0], 100.0f);
    EXPECT_EQ (displayed (1, 100)[99], 199.0f);
}

TEST_F (ScopeFixture, IncrementalModeGrowsOverTheShownPairWithoutSwapping)
{
    configure (10000.0, 0.01, Capture::TriggerNone, 0.25f, true);
    const auto pair = displayedPair();

    feed (0, 150, silence, ramp);
    EXPECT_EQ (displayedPair(), pair);
    // In incremental mode the capture writes straight into the shown pair. After 150 frames the
    // first 50 slots already hold 100..149, while the rest still hold 50..99.
    const auto shown = displayed (1, 100);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (shown[(size_t) i], (float) (100 + i)) << "already overwritten by the second capture";
    for (int i = 50; i < 100; ++i)
        EXPECT_EQ (shown[(size_t) i], (float) i) << "still the first capture";

    feed (150, 1000, silence, ramp);
    // Many captures later the pair has still not been swapped.
    EXPECT_EQ (displayedPair(), pair);
}

struct ShiftCase
{
    double rangeSec;
    int steps;
    int expectedLength;
};

class ScopeShift : public ScopeFixture, public testing::WithParamInterface<ShiftCase>
{
};

TEST_P (ScopeShift, ChangesOnlyTheRunningFreeRunCapture)
{
    const auto c = GetParam();
    configure (48000.0, c.rangeSec);
    // n is 4800 samples at 0.1 s and 48 samples at 0.001 s.
    const auto n = (int) std::round (c.rangeSec * 48000.0);

    std::vector<int> lengths;
    auto seen = capture->getCompletedCaptures();
    feed (0, 4 * n, silence, silence, [&] (int64_t i) {
        // The steps are added halfway through the second capture. The engine must apply them to
        // that capture only and clear the counter, so the first and third captures keep n.
        if (i == n + n / 2)
            parameter.pendingScopeSteps += c.steps; // the panel, during the second capture
        if (capture->getCompletedCaptures() != seen)
        {
            seen = capture->getCompletedCaptures();
            lengths.push_back (capture->getLastCaptureLength());
        }
    });

    ASSERT_GE (lengths.size(), 3u);
    EXPECT_EQ (lengths[0], n);
    // Each case adds what one panel step is worth for its range. At 0.1 s that is 48 samples,
    // giving 4800 + 48 = 4848 or 4752. At 0.001 s the one-sample minimum turns 48 into 49 or 47.
    EXPECT_EQ (lengths[1], c.expectedLength);
    EXPECT_EQ (lengths[2], n);
    EXPECT_EQ (parameter.pendingScopeSteps.load(), 0);
}

// The panel's step is a hundredth of the range, at least one sample.
INSTANTIATE_TEST_SUITE_P (Steps, ScopeShift,
                          testing::Values (ShiftCase { 0.1, 48, 4848 }, ShiftCase { 0.1, -48, 4752 },
                                           ShiftCase { 0.001, 1, 49 }, ShiftCase { 0.001, -1, 47 }));

//==============================================================================
TEST_F (ScopeFixture, EnvelopeBinsStayAlignedAcrossTheCounterWrap)
{
    // 17,760 samples per capture do not divide the counter cycle, so one capture spans the
    // wrap; a staircase that steps every bin on the absolute frame count must land one step
    // per bin in every capture, including that one.
    configure (48000.0, 0.37);
    // 0.37 s at 48 kHz is 17,760 samples, a multiple of the 100-sample bin. Every capture
    // therefore starts on a bin boundary of the absolute count, and each stair step fills exactly
    // one bin.
    ASSERT_EQ (capture->getBinSize(), 100);
    const auto stair = [] (int64_t i) { return 0.1f * (float) ((i / 100) % 7) - 0.3f; };

    // The 65th capture ends past sampleCapacity, so it is the one that spans the counter wrap, and
    // one frame is fed beyond its end.
    const int64_t wrapCaptureEnd = 65 * 17760;
    ASSERT_GT (wrapCaptureEnd, Capture::sampleCapacity);
    feed (0, wrapCaptureEnd + 1, silence, stair);
    ASSERT_EQ (capture->getCompletedCaptures(), 65u);

    capture->readDisplayed ([&] (const auto& view) {
        for (int k = 0; k < 17760 / 100; ++k)
        {
            const auto bin = view.bin (1, k);
            ASSERT_FALSE (bin.isEmpty()) << k;
            ASSERT_EQ (bin.min, bin.max) << "bin " << k << " mixes two steps";
            // Each bin holds 100 equal samples v, so its sum of squares is 100 × v².
            EXPECT_NEAR (bin.sumSquares, 100.0f * bin.max * bin.max, 1.0e-3f);
        }
    });
}

TEST_F (ScopeFixture, CapturesLongerThanTheBuffersAreCutNotWrittenBeyond)
{
    configure (384000.0, 6.0); // 2,304,000 samples, twice the capacity
    feed (0, 2304000 + 1, [] (int64_t) { return 1.0f; }, [] (int64_t) { return 0.5f; });
    ASSERT_EQ (capture->getCompletedCaptures(), 1u);
    // The reported length is the full 2,304,000 although only sampleCapacity samples are stored.
    // The first, second and last stored slots must still hold the constant A and B values.
    EXPECT_EQ (capture->getLastCaptureLength(), 2304000);

    capture->readDisplayed ([&] (const auto& view) {
        for (int i : { 0, 1, Capture::sampleCapacity - 1 })
        {
            EXPECT_EQ (view.sample (0, i), 1.0f) << i;
            EXPECT_EQ (view.sample (1, i), 0.5f) << i;
        }
    });
}

TEST_F (ScopeFixture, CapturingFromTheQueueNeverAllocates)
{
    configure (44100.0, 0.001); // a capture every 44 frames: hundreds of swaps
    std::vector<float> block (40960, 0.25f);
    const float* channels[4] = { block.data(), block.data(), block.data(), block.data() };
    ASSERT_EQ (queue.addToFifo (channels, 4, 40960, false), 40960);

    capture->setActive (true);
    {
        // Only the draining runs inside the scope, so any allocation or release counted here comes
        // from capturing and swapping.
        AllocationScope scope;
        capture->processInput();
        EXPECT_EQ (scope.allocations() + scope.releases(), 0);
    }

    EXPECT_EQ (queue.getNumReady(), 0);
    // 40960 frames at 44.1 samples per capture make about 928 captures, all drained by the single
    // processInput call.
    EXPECT_GT (capture->getCompletedCaptures(), 900u);
}

//==============================================================================
TEST_F (ScopeFixture, TheRecentRingHoldsTheLatestThousandFramesCapturedOrNot)
{
    // Mode 7 is not a trigger mode, so no capture starts, yet the recent ring must still fill.
    // After 2345 frames it holds frames 1345..2344, with A being the negated B.
    configure (48000.0, 0.1, 7); // never triggers
    feed (0, 2345, [] (int64_t i) { return -(float) i; }, ramp);
    EXPECT_FALSE (capture->isCapturing());

    std::vector<float> a (Capture::recentCapacity), b (Capture::recentCapacity);
    capture->readRecent (a.data(), b.data());
    for (int i = 0; i < Capture::recentCapacity; ++i)
    {
        EXPECT_EQ (b[(size_t) i], (float) (1345 + i));
        EXPECT_EQ (a[(size_t) i], -(float) (1345 + i));
    }
}

struct ViewCase
{
    int chmode;
    float left, right, expected;
};

class ScopeChannelView : public ScopeFixture, public testing::WithParamInterface<ViewCase>
{
};

TEST_P (ScopeChannelView, ReducesEachSignalToOneValue)
{
    const auto c = GetParam();
    parameter.chmode = c.chmode;
    const float a[] = { c.left }, ar[] = { c.right }, b[] = { -c.left }, br[] = { -c.right };
    const float* frame[4] = { a, ar, b, br };
    // One frame is enough, because the last slot readRecent returns is the newest value of each
    // signal.
    capture->processFrames (frame, 1);

    std::vector<float> ra (Capture::recentCapacity), rb (Capture::recentCapacity);
    capture->readRecent (ra.data(), rb.data());
    EXPECT_EQ (ra.back(), c.expected);
    EXPECT_EQ (rb.back(), c.expected == 0.0f ? 0.0f : -c.expected);
}

// With A = (left, right) and B the negation of A: mode 1 averages to (0.5 + 0.25) / 2 = 0.375,
// mode 2 takes left, and mode 3 takes right. Mode 4 subtracts right from left, so 0.5 - (-0.5) =
// 1.0, and the unknown mode 9 yields 0.
INSTANTIATE_TEST_SUITE_P (Views, ScopeChannelView,
                          testing::Values (ViewCase { 1, 0.5f, 0.25f, 0.375f }, ViewCase { 1, 1.0f, 1.0f, 1.0f },
                                           ViewCase { 2, 0.5f, 0.25f, 0.5f }, ViewCase { 3, 0.5f, 0.25f, 0.25f },
                                           ViewCase { 4, 0.5f, 0.25f, 0.25f }, ViewCase { 4, 0.5f, -0.5f, 1.0f },
                                           ViewCase { 9, 0.5f, 0.25f, 0.0f }));
} // namespace
