/*
 * Checks that LatencyEstimator finds a known lag and a known phase rotation between a processed
 * and a bypassed stream. It also checks that a lag beyond its rough search range is reported as
 * out of range instead of measured. RotatedNoise builds both streams from one noise buffer. The
 * fixture drives the estimator in the audio path's order: rough mode over two seconds of
 * 512-sample blocks, then fine mode from the rough answer for one more second.
 */
#include "TestSignals.h"

#include "Measurement/LatencyEstimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int fftOrder = 12;
constexpr int blockSize = 512;

/** Noise s and its copy rotated in phase by `degrees` at every frequency (an ideal all-pass
    phase rotator; 180 degrees is a polarity inversion), circularly over a power-of-two length. */
struct RotatedNoise
{
    // The rotation is done in the frequency domain: a forward FFT of the real noise, then each
    // positive bin is multiplied by e^(i·angle) and its mirror bin by the conjugate, so the
    // spectrum stays conjugate-symmetric and the inverse is real. With length 8, bins 1 to 3 get
    // turn and bins 7 to 5 get its conjugate.
    RotatedNoise (int order, double degrees, uint32_t seed)
        : length (1 << order),
          source (TestSignals::whiteNoise (length, 0.3f, seed)),
          rotated ((size_t) length)
    {
        juce::dsp::FFT fft (order);
        std::vector<juce::dsp::Complex<float>> time ((size_t) length), spectrum ((size_t) length);
        for (int i = 0; i < length; ++i)
            time[(size_t) i] = source[(size_t) i];

        fft.perform (time.data(), spectrum.data(), false);

        const auto angle = (float) (degrees * juce::MathConstants<double>::pi / 180.0);
        const auto turn = std::polar (1.0f, angle);
        for (int m = 1; m < length / 2; ++m)
        {
            spectrum[(size_t) m] *= turn;
            spectrum[(size_t) (length - m)] *= std::conj (turn);
        }

        // DC and Nyquist can only keep or flip their sign.
        const auto sign = std::cos (angle) < 0.0f ? -1.0f : 1.0f;
        spectrum[0] *= sign;
        spectrum[(size_t) length / 2] *= sign;

        fft.perform (spectrum.data(), time.data(), true);
        for (int i = 0; i < length; ++i)
            rotated[(size_t) i] = time[(size_t) i].real();
    }

    /** processed[t] = rotated[t], bypassed[t] = source[t + delay] (circularly). */
    float bypassedAt (int t, int delay) const { return source[(size_t) ((t + delay) % length)]; }

    // A power of two from 1 << order; bypassedAt wraps its index modulo this, so a lag may reach
    // past the buffer's end.
    const int length;
    std::vector<float> source, rotated;
};

struct PhaseCase
{
    const char* name;
    double sampleRate;
    double degrees;
    int delay; // negative: this many samples beyond the rough mode's largest lag
};

/** The measurement as the audio path drives it: two seconds rough, one second fine. */
class PhaseAndRange : public testing::TestWithParam<PhaseCase>
{
protected:
    void measure (const PhaseCase& c)
    {
        // Order 18 gives 262144 samples, more than the 144000 at most fed over three seconds at 48
        // kHz, so rotated is read without wrapping.
        const RotatedNoise noise (18, c.degrees, 5);
        estimator.reset ((float) c.sampleRate);
        estimator.startRoughMode ((float) c.sampleRate);
        // A negative case lag lies past the rough range: -200 becomes the largest lag plus 200.
        delay = c.delay >= 0 ? c.delay : estimator.getLargestLag() - c.delay;

        // One unbroken stream, as the audio path delivers it.
        std::vector<float> bypassed (blockSize);
        int pos = 0;
        const auto feed = [&] (int to)
        {
            // Only whole blocks are fed, and pos persists between calls so the stream is unbroken.
            // At 44.1 kHz the first call stops at 88064 of 88200 samples, and the second call
            // resumes there.
            for (; pos + blockSize <= to; pos += blockSize)
            {
                for (int i = 0; i < blockSize; ++i)
                    bypassed[(size_t) i] = noise.bypassedAt (pos + i, delay);
                estimator.add (noise.rotated.data() + pos, bypassed.data(), blockSize);
            }
        };

        // Two seconds of signal have passed the chain before the estimator is fed.
        const auto second = (int) c.sampleRate;
        feed (2 * second);
        roughOutOfRange = estimator.getOutOfRangeCount();
        roughEstimates = estimator.getEstimateCount();
        roughConfidence = estimator.getConfidence();

        estimator.swtichToFineMode (estimator.getMostLikelyLatency());
        feed (3 * second);
    }

    LatencyEstimator estimator { fftOrder };
    int delay = 0;
    int roughOutOfRange = 0, roughEstimates = 0;
    float roughConfidence = 0.0f;
};

TEST_P (PhaseAndRange, FindsTheLagExactlyWithItsPhaseOrSaysItIsOutOfRange)
{
    const auto c = GetParam();
    measure (c);

    if (c.delay < 0)
    {
        EXPECT_GT ((float) roughOutOfRange, roughConfidence * (float) roughEstimates)
            << "more rough estimates land outside the searched lags than on any one lag";
        EXPECT_LT (roughConfidence, 0.5f);
        EXPECT_LT (estimator.getConfidence(), 0.5f) << "no number may look measured";
        return;
    }

    EXPECT_EQ (estimator.getMostLikelyLatency(), delay);
    EXPECT_GT (estimator.getConfidence(), 0.9f);
    EXPECT_EQ (estimator.getOutOfRangeCount(), 0);

    // The phase of the processed signal against the bypassed one, wrapped to (-180, 180].
    const auto difference = std::remainder ((double) estimator.getPhaseDegrees() - c.degrees, 360.0);
    EXPECT_NEAR (difference, 0.0, 3.0) << "measured phase " << estimator.getPhaseDegrees();
}

// The inside cases sit at about one second of lag, 47900 at 48 kHz and 44100 at 44.1 kHz; the
// beyond cases lie 200 samples past the largest lag.
INSTANTIATE_TEST_SUITE_P (
    Chains, PhaseAndRange,
    testing::Values (PhaseCase { "inverted", 44100.0, 180.0, 1000 },
                     PhaseCase { "invertedNoDelay", 48000.0, 180.0, 0 },
                     PhaseCase { "rotated90", 44100.0, 90.0, 300 },
                     PhaseCase { "rotated135", 48000.0, 135.0, 64 },
                     PhaseCase { "rotatedMinus45", 44100.0, -45.0, 12345 },
                     PhaseCase { "plainJustInsideTheRange", 48000.0, 0.0, 47900 },
                     PhaseCase { "plainJustInsideTheRange44k", 44100.0, 0.0, 44100 },
                     PhaseCase { "plainJustBeyondTheRange", 48000.0, 0.0, -200 },
                     PhaseCase { "invertedJustBeyondTheRange44k", 44100.0, 180.0, -200 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The 0.95 factor asks for at least 41895 lags at 44.1 kHz, 45600 at 48 kHz and 91200 at 96 kHz.
TEST (LatencyEstimatorRange, RoughModeReachesAboutOneSecondAtCommonRates)
{
    LatencyEstimator estimator (fftOrder);

    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        estimator.reset (rate);
        estimator.startRoughMode (rate);
        EXPECT_GE (estimator.getLargestLag(), (int) (0.95f * rate)) << rate;
    }
}

TEST (LatencyEstimatorConfidence, UnrelatedSignalsGiveNoConfidentResult)
{
    LatencyEstimator estimator (fftOrder);
    estimator.reset (48000.0f);
    // Fine mode is entered at lag 0 with no rough pass first.
    estimator.swtichToFineMode (0);

    const auto processed = TestSignals::whiteNoise (48000, 0.3f, 1);
    const auto bypassed = TestSignals::whiteNoise (48000, 0.3f, 2);
    for (int pos = 0; pos + blockSize <= 48000; pos += blockSize)
        estimator.add (processed.data() + pos, bypassed.data() + pos, blockSize);

    // 48000 samples make 93 whole blocks; more than five estimates are needed for the low
    // confidence to mean anything.
    EXPECT_GT (estimator.getEstimateCount(), 5);
    EXPECT_LT (estimator.getConfidence(), 0.5f);
}
} // namespace
