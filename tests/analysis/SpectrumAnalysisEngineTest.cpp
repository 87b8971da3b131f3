/*
 * Tests SpectrumAnalysisEngine by pushing synthetic four-channel frames (A left, A right, B left,
 * B right) into the fixture's queue and running one engine pass per chunk, then reading counters,
 * slots and snapshots. Parameterised suites pin the cadence of overlapping frames, the restart of
 * frames on impulses of B in frequency-response mode, the channel combinations, and the silence
 * floor with its scaling and tilt. Single tests cover the average after clear, a known FIR's
 * transfer function, independence from chunk size, FFT size changes, the accepted overlap range
 * and an inactive engine. Fixture parameters are set before the engine calls that read them, and a
 * new FFT size takes effect at the next processInput.
 */
#include "Analysis/SpectrumModeSettings.h"
#include "SpectrumEngineFixture.h"

#include <complex>
#include <random>

using tavlin::test::sineAt;
using tavlin::test::sineDensityDb;
using tavlin::test::SpectrumEngineFixture;

namespace
{
// Sample rate shared by most tests; at size n, bin k sits at k × 48000 / n Hz, so bin 64 of 1024
// is exactly 3000 Hz.
constexpr double rate = 48000.0;

/** Feeds one frame per pass and records when each transformed frame completed. */
std::vector<std::pair<int64_t, int>> completions (SpectrumEngineFixture& f, int64_t length)
{
    // Pairs of (sample index, slot), one per completed frame, in time order.
    std::vector<std::pair<int64_t, int>> seen;
    for (int64_t t = 0; t < length; ++t)
    {
        // Feeding one sample with a chunk of one runs exactly one pass, so a change in the count
        // pins each completion to the sample t that finished it.
        const auto before = f.engine->getNumTransformedFrames();
        f.feed (1, 1);
        if (f.engine->getNumTransformedFrames() != before)
            seen.emplace_back (t, f.engine->getLastTransformedSlot());
    }
    return seen;
}

//==============================================================================
struct Overlap
{
    // Log2 of the FFT size.
    int order;
    // Number of overlapping frames in flight; the hop is the size divided by this.
    int parallel;
};

class FrameCadence : public testing::TestWithParam<Overlap>
{
};

TEST_P (FrameCadence, OverlappingFramesCompleteAHopApartInTurn)
{
    const auto [order, parallel] = GetParam();
    const int n = 1 << order;
    // Integer division: 2048 / 3 gives a hop of 682, leaving two samples per cycle over.
    const int hop = n / parallel;

    SpectrumEngineFixture f (order);
    f.engine->setParallelFFT (parallel);
    // Three whole sizes, so each of the parallel slots completes exactly three times.
    const auto seen = completions (f, 3 * n);

    ASSERT_EQ ((int) seen.size(), 3 * parallel);
    // With no earlier input the first completion needs only one hop: 511 for N1024_x2, 1023 for
    // N1024_x1.
    EXPECT_EQ (seen.front().first, hop - 1) << "the first completion comes one hop in";

    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Slots finish in turn starting from slot 1: for x4 the order is 1, 2, 3, 0, 1, and so on;
        // with x1 it is slot 0 every n samples.
        EXPECT_EQ (seen[i].second, ((int) i + 1) % parallel) << "completion " << i;
        if (seen[i].second == 0)
        {
            EXPECT_EQ ((seen[i].first + 1) % n, 0) << "frame 0 completes as the write position wraps";
        }
        if (i > 0)
        {
            // For N2048_x3 completions fall at 681, 1363 and 2047, so the gaps run 682, 682, 684.
            const auto gap = seen[i].first - seen[i - 1].first;
            // With a size not divisible by the overlap, one gap per cycle takes the remainder.
            EXPECT_TRUE (gap == hop || gap == n - (parallel - 1) * hop) << "gap " << gap;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, FrameCadence,
                          testing::Values (Overlap { 10, 2 }, Overlap { 10, 1 }, Overlap { 8, 4 }, Overlap { 12, 4 }, Overlap { 11, 3 }),
                          [] (const auto& testInfo) {
                              // Names such as N1024_x2, built from size and overlap.
                              return "N" + std::to_string (1 << testInfo.param.order) + "_x" + std::to_string (testInfo.param.parallel);
                          });

//==============================================================================
struct TriggerCase
{
    // Samples between impulses of B.
    int period;
    int expectedFrames; // in four periods
};

class TriggerCadence : public testing::TestWithParam<TriggerCase>
{
};

TEST_P (TriggerCadence, ImpulsesOnBRestartTheFrame)
{
    const auto c = GetParam();
    constexpr int n = 1024;
    SpectrumEngineFixture f (10);
    // Frequency-response settings; the expected counts below show that impulses of B, not a
    // running hop, decide when frames complete.
    SpectrumModeSettings::frequencyResponse().applyTo (*f.engine);
    f.signal = [&] (int64_t t) {
        // An impulse of 0.01 at t = 0 and every period samples after; A carries half of it, so A /
        // B = 0.5, or 20 log10 0.5 = −6.0206 dB.
        const auto b = t % c.period == 0 ? 0.01f : 0.0f;
        return SpectrumEngineFixture::Frame { 0.5f * b, 0.5f * b, b, b };
    };

    // Chunks of 700 keep the pass boundaries off the impulse grid.
    f.feed (4 * c.period, 700);
    // Spacing below 1024 (512, 1023) restarts each frame before it fills, so none completes; 1024
    // and 1500 give one frame per impulse; 3000 yields eight, two per period.
    EXPECT_EQ ((int) f.engine->getNumTransformedFrames(), c.expectedFrames);

    // From 2n on, the second frame of a period does not start at an impulse, so only shorter
    // periods check phase and level.
    if (c.expectedFrames > 0 && c.period < 2 * n)
    {
        // Every frame starts at an impulse of B: B has zero phase and A is 6 dB below it.
        const auto& s = f.snapshot();
        // Every 37th bin samples the range without checking all 511.
        for (int k = 1; k < s.numBins; k += 37)
        {
            EXPECT_EQ (s.phaseB[(size_t) k], 0.0f) << k;
            EXPECT_NEAR (s.difference[(size_t) k], -6.0206, 1e-3) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Periods, TriggerCadence,
                          testing::Values (TriggerCase { 512, 0 }, TriggerCase { 1023, 0 }, TriggerCase { 1024, 4 },
                                           TriggerCase { 1500, 4 }, TriggerCase { 3000, 8 }),
                          [] (const auto& testInfo) { return "every" + std::to_string (testInfo.param.period); });

//==============================================================================
struct ChannelCase
{
    // Selects how left and right form each of A and B; 7 leaves both sides silent in this table.
    int chmode;
    double amplitudeA; // 0: silent
    double amplitudeB;
};

class ChannelSelection : public testing::TestWithParam<ChannelCase>
{
};

TEST_P (ChannelSelection, AnalysesTheChosenCombinationOfLeftAndRight)
{
    const auto c = GetParam();
    constexpr double hz = 3000.0; // bin 64 of 1024 at 48 kHz
    SpectrumEngineFixture f (10, rate);
    f.parameter.chmode = c.chmode;
    SpectrumModeSettings::spectrum().applyTo (*f.engine);
    f.signal = [] (int64_t t) {
        const auto s = sineAt (1.0, hz, rate, t);
        // A left 0.5 s, A right 0.25 s, B left 0.2 s, B right −0.2 s: B's channels cancel in a sum
        // and double in a difference.
        return SpectrumEngineFixture::Frame { 0.5f * s, 0.25f * s, 0.2f * s, -0.2f * s };
    };

    // Two seconds lets the running average settle.
    f.feedSeconds (2.0);
    const auto& s = f.snapshot();
    const auto k = (size_t) f.binOf (hz);

    // Expects the windowed density for a sine of the given peak, peak² × 1024 / (3 × rate); a
    // silent side must read below −150 dB.
    const auto expectLevel = [&] (float level, double amplitude, const char* which) {
        if (amplitude > 0.0)
            EXPECT_NEAR (level, sineDensityDb (amplitude, 1024, rate, true), 0.05) << which;
        else
            EXPECT_LT (level, -150.0f) << which;
    };
    expectLevel (s.levelA[k], c.amplitudeA, "A");
    expectLevel (s.levelB[k], c.amplitudeB, "B");
}

// Chmode 1 halves the sum: A = (0.5 + 0.25) / 2 = 0.375, B = (0.2 − 0.2) / 2 = 0; 2 takes left, 3
// right (B's −0.2 reads as 0.2); 4 subtracts without halving, so B = 0.2 + 0.2 = 0.4.
INSTANTIATE_TEST_SUITE_P (Modes, ChannelSelection,
                          testing::Values (ChannelCase { 1, 0.375, 0.0 }, // (L + R) / 2
                                           ChannelCase { 2, 0.5, 0.2 },
                                           ChannelCase { 3, 0.25, 0.2 },
                                           ChannelCase { 4, 0.25, 0.4 }, // L - R, not halved
                                           ChannelCase { 7, 0.0, 0.0 }),
                          [] (const auto& testInfo) { return "chmode" + std::to_string (testInfo.param.chmode); });

//==============================================================================
class SilenceFloor : public testing::TestWithParam<bool>
{
};

TEST_P (SilenceFloor, ReadsTheFloorWithTheScalingAndTilt)
{
    const bool windowed = GetParam();
    SpectrumEngineFixture f (11, rate);
    // Tilt of 4.5 dB per octave around 1 kHz, added to every bin.
    f.parameter.slope = 4.5f;
    f.engine->setUseWindow (windowed);
    // 4096 silent samples from the fixture's default signal.
    f.feed (4096);

    const auto& s = f.snapshot();
    ASSERT_EQ (s.numBins, 1024);
    // Hann raises the noise density by 8/3, the inverse of its mean square; without a window the
    // factor is 1.
    const auto window = windowed ? 8.0 / 3.0 : 1.0;
    // Floor in dB: the 1e-12 term doubled for a one-sided spectrum and divided by rate × size.
    const auto floorDb = 10.0 * std::log10 (1e-12 * 2.0 / (rate * 2048) * window);

    for (const int k : { 1, 10, 43, 500, 1023 })
    {
        // Bin centre in Hz; k = 43 gives 1007.8 Hz, a tilt of only 4.5 × log2 (1.0078) ≈ 0.05 dB.
        const auto f0 = k * rate / 2048;
        EXPECT_NEAR (s.levelA[(size_t) k], floorDb + 4.5 * std::log2 (f0 / 1000.0), 1e-3) << k;
        // Both sides silent, so B equals A exactly and their difference is exactly 0.
        EXPECT_EQ (s.levelB[(size_t) k], s.levelA[(size_t) k]);
        EXPECT_EQ (s.difference[(size_t) k], 0.0f);
    }

    // Bin 0 is not doubled and takes its tilt at 0.1 Hz.
    EXPECT_NEAR (s.levelA[0], floorDb - 10.0 * std::log10 (2.0) + 4.5 * std::log2 (0.1 / 1000.0), 1e-3);
    EXPECT_EQ (s.frequency[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Window, SilenceFloor, testing::Bool(),
                          [] (const auto& testInfo) { return testInfo.param ? "Hann" : "none"; });

//==============================================================================
TEST (SpectrumAnalysisEngine, AfterClearTheAverageRisesWithThePerFrameWeight)
{
    constexpr int n = 1024;
    // 64 × 48000 / 1024 = 3000 Hz, centred on bin 64.
    constexpr double hz = 64 * rate / n;
    SpectrumEngineFixture f (10, rate);
    // One frame in flight and no window, so each block of n fed below adds one frame of a plain
    // sine.
    f.engine->setParallelFFT (1);
    f.engine->setUseWindow (false);
    f.signal = [] (int64_t t) {
        const auto s = sineAt (0.5, hz, rate, t);
        return SpectrumEngineFixture::Frame { s, s, s, s };
    };

    // A hundred frames reach the steady average before the clear.
    f.feed (100 * n, n);
    f.engine->clear();
    // A pass with no audio serves the clear, so the snapshot reads empty.
    f.engine->processInput();

    const auto k = (size_t) f.binOf (hz);
    EXPECT_LT (f.snapshot().levelA[k], -150.0f) << "cleared";

    // Per-frame weight of the running average: 3 × 1024 / 48000 = 0.064, 10^−0.064 ≈ 0.863, so
    // alpha ≈ 0.137.
    const auto alpha = 1.0 - std::pow (10.0, -3.0 * n / rate);
    const auto steady = sineDensityDb (0.5, n, rate, false);

    for (int frames = 1; frames <= 8; ++frames)
    {
        f.feed (n, n);
        // After m frames from zero the average holds 1 − (1 − alpha)^m of the steady power: one
        // frame reads about 10 log10 0.137 ≈ −8.6 dB below steady.
        EXPECT_NEAR (f.snapshot().levelA[k], steady + 10.0 * std::log10 (1.0 - std::pow (1.0 - alpha, frames)), 0.01)
            << frames << " frame(s) after clear";
    }
}

TEST (SpectrumAnalysisEngine, FrequencyResponseOfAKnownFilterIsItsTransform)
{
    constexpr int n = 4096;
    // Delay in samples and gain of each tap of the FIR applied to A.
    const std::vector<std::pair<int, float>> taps { { 0, 0.6f }, { 1, 0.3f }, { 5, -0.2f }, { 40, 0.05f } };
    SpectrumEngineFixture f (12, rate);
    SpectrumModeSettings::frequencyResponse().applyTo (*f.engine);
    f.signal = [&] (int64_t t) {
        float a = 0.0f;
        for (const auto& [delay, gain] : taps)
            if (t >= delay && (t - delay) % n == 0)
                a += 0.01f * gain;
        const auto b = t % n == 0 ? 0.01f : 0.0f;
        return SpectrumEngineFixture::Frame { a, a, b, b };
    };

    // Five periods of n.
    f.feed (5 * n);
    const auto& s = f.snapshot();

    // Every 13th bin below Nyquist.
    for (int k = 1; k < n / 2; k += 13)
    {
        std::complex<double> h;
        for (const auto& [delay, gain] : taps)
            h += (double) gain * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * k * delay / n);

        EXPECT_NEAR (s.difference[(size_t) k], 20.0 * std::log10 (std::abs (h)), 0.005) << k;
        // remainder wraps the error into [−180, 180], so readings one turn apart compare as equal.
        const auto phaseError = std::remainder (s.phaseDifference[(size_t) k] - std::arg (h) * 180.0 / juce::MathConstants<double>::pi, 360.0);
        EXPECT_NEAR (phaseError, 0.0, 0.05) << k;
    }
}

//==============================================================================
class Chunking : public testing::TestWithParam<bool>
{
};

TEST_P (Chunking, TheResultDoesNotDependOnHowTheQueueIsRead)
{
    // true runs frequency-response mode with overlap 1, false spectrum mode with overlap 4.
    const bool response = GetParam();
    const auto run = [&] (int chunk) {
        // Each run builds a fresh fixture and a generator with the same seed, so runs differ only
        // in chunk size.
        auto f = std::make_unique<SpectrumEngineFixture> (9, rate);
        (response ? SpectrumModeSettings::frequencyResponse() : SpectrumModeSettings::spectrum()).applyTo (*f->engine);
        f->engine->setParallelFFT (response ? 1 : 4);
        f->engine->processInput(); // serves the clear before any audio
        // shared_ptr lets the non-mutable lambda advance the generator and the next impulse
        // position, and keeps that state shared by every copy std::function makes.
        auto rng = std::make_shared<std::mt19937> (5);
        auto nextImpulse = std::make_shared<int64_t> (100);
        f->signal = [=] (int64_t t) {
            std::uniform_real_distribution<float> d (-0.5f, 0.5f);
            auto b = d (*rng);
            if (response)
            {
                // Sparse positive samples a little further apart than a frame, or closer.
                b = -std::abs (b);
                if (t == *nextImpulse)
                {
                    b = 0.01f;
                    *nextImpulse += std::uniform_int_distribution<int> (400, 1200) (*rng);
                }
            }
            // A braced list evaluates left to right, so the draws per sample come in the same
            // order in every run.
            return SpectrumEngineFixture::Frame { d (*rng), d (*rng), b, d (*rng) };
        };
        f->feed (20000, chunk);
        // More than ten frames, so the comparison spans many transforms.
        EXPECT_GT (f->engine->getNumTransformedFrames(), 10u);
        f->snapshot();
        return f;
    };

    // Chunks of 4096 are the reference; 1, 7, 512 and 1000 cut the same 20000 samples at other
    // boundaries.
    const auto whole = run (4096);
    for (const int chunk : { 1, 7, 512, 1000 })
    {
        const auto pieces = run (chunk);
        EXPECT_EQ (pieces->engine->getNumTransformedFrames(), whole->engine->getNumTransformedFrames()) << chunk;
        // Exact vector equality: chunking must not change a single value.
        EXPECT_EQ (pieces->latest.levelA, whole->latest.levelA) << chunk;
        EXPECT_EQ (pieces->latest.levelB, whole->latest.levelB) << chunk;
        EXPECT_EQ (pieces->latest.phaseDifference, whole->latest.phaseDifference) << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, Chunking, testing::Bool(),
                          [] (const auto& testInfo) { return testInfo.param ? "response" : "spectrum"; });

//==============================================================================
TEST (SpectrumAnalysisEngine, ASmallerSizeTakesEffectOnTheNextPassAndThePositionComesBack)
{
    // Size 4096 (order 12) with one frame in flight.
    SpectrumEngineFixture f (12, rate);
    f.engine->setParallelFFT (1);
    f.feed (3000);
    EXPECT_EQ (f.engine->getWriteIndex(), 3000);

    f.parameter.fftOrder = 10;
    // Requests 1024; the object in use stays 4096 until the next pass.
    f.engine->updateFFTObject();
    EXPECT_EQ (f.engine->getFFTSize(), 4096) << "the frames so far were made at the old size";

    f.feed (1);
    // After one more sample from index 3000, past the new size of 1024, the write position reads
    // 0.
    EXPECT_EQ (f.engine->getFFTSize(), 1024);
    EXPECT_EQ (f.engine->getWriteIndex(), 0) << "brought back within one sample";

    // The first frame at 1024 then completes at index 1023, and 2048 samples hold exactly two.
    const auto seen = completions (f, 2048);
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].first, 1023);
    EXPECT_EQ (f.snapshot().numBins, 512);
}

TEST (SpectrumAnalysisEngine, ALargerSizeRunsOnFromWhereTheWritePositionIs)
{
    // Starts at 256 with overlap 2 and 300 samples written, beyond that size, then grows to 32768.
    SpectrumEngineFixture f (8, rate);
    f.engine->setParallelFFT (2);
    f.feed (300);
    f.parameter.fftOrder = 15;
    f.engine->updateFFTObject();
    f.feed (32768 * 2);
    EXPECT_EQ (f.engine->getFFTSize(), 32768);
    EXPECT_EQ (f.snapshot().numBins, 16384);
    // 65536 samples with overlap 2 give at least four frames at the new size.
    EXPECT_GE (f.engine->getNumTransformedFrames(), 4u);
}

TEST (SpectrumAnalysisEngine, OnlyOverlapsOfOneToFourAreTakenOver)
{
    SpectrumEngineFixture f;
    EXPECT_EQ (f.engine->getNumParallel(), 4);

    // Values outside 1 to 4 leave the previous overlap, 2, in place; each request is checked after
    // a pass.
    for (const auto& [requested, expected] : { std::pair { 2, 2 }, { 0, 2 }, { -3, 2 }, { 5, 2 }, { 1, 1 }, { 4, 4 } })
    {
        f.engine->setParallelFFT (requested);
        f.engine->processInput();
        EXPECT_EQ (f.engine->getNumParallel(), expected) << "after asking for " << requested;
    }
}

TEST (SpectrumAnalysisEngine, AnInactiveEngineLeavesTheQueueAlone)
{
    SpectrumEngineFixture f;
    f.engine->setActive (false);
    f.feed (5000);
    // Inactive: all 5000 frames stay in the queue.
    EXPECT_EQ (f.queue.getNumReady(), 5000);
    EXPECT_EQ (f.engine->getNumTransformedFrames(), 0u);

    f.engine->setActive (true);
    f.engine->processInput();
    EXPECT_EQ (f.queue.getNumReady(), 0) << "what was left is drained first";
    // Default size 1024 with overlap 4 gives a hop of 256: 5000 / 256 = 19.5, so 19 frames,
    // written as 4 × 5000 / 1024.
    EXPECT_EQ (f.engine->getNumTransformedFrames(), 4u * 5000 / 1024);
}
} // namespace
