/*
 * Compares the chain tool's measured latency and phase with a reference worked out here.
 * soloImpulseResponse hosts each plug-in alone, and locate finds the peak of the envelope of its
 * impulse response and the phase at that peak. Delays that follow in the chain add their own lags
 * to the reference. Each case runs the tool three times and requires identical latency sections.
 * It then checks lag, phase within 10 degrees, confidence, polarity and, for pure delays, exact
 * nulls. Past the largest applicable latency it checks for an out-of-range refusal with exit code
 * 5 instead.
 */
#include "ChainToolRunner.h"
#include "SoloPlugin.h"

#include "Core/PluginProcessor.h"
#include "Measurement/LatencyEstimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// tavlin-chain against ground truth from the plug-in hosted alone: where the envelope of its
// impulse response peaks, and the phase there, per channel.

namespace
{
constexpr const char* nodelay = "http://gareus.org/oss/lv2/nodelay";
// The int minimum marks a case that sets no delay relative to the range edge; no real offset takes
// that value.
constexpr int notAtTheRangeEdge = std::numeric_limits<int>::min();

struct Located
{
    // Sample index of the envelope peak.
    int lag = 0;
    // Phase of the analytic signal at that peak, in degrees within ±180.
    double phaseDegrees = 0.0;
};

/** The peak of |h + i H(h)| (H the Hilbert transform) and the phase of h + i H(h) there. */
Located locate (const std::vector<double>& h)
{
    // Zero-padded to the next power of two for the transform: 16384 samples stay 16384, 20000
    // become 32768.
    const auto n = (size_t) juce::nextPowerOfTwo ((int) h.size());
    std::vector<double> padded (h);
    padded.resize (n, 0.0);

    // The analytic signal: negative frequencies removed, positive ones doubled, transformed
    // back (an inverse transform is the conjugate of the forward one of the conjugate).
    auto spectrum = fftDouble (padded);
    // Bin 0 is kept, bins 1 to n/2-1 are doubled, the bin at n/2 is kept and the rest are zeroed.
    // For n = 8 that keeps 0, doubles 1–3, keeps 4 and zeroes 5–7.
    for (size_t m = 1; m < n; ++m)
        spectrum[m] = m < n / 2 ? 2.0 * spectrum[m] : (m == n / 2 ? spectrum[m] : 0.0);
    for (auto& v : spectrum)
        v = std::conj (v);
    fftInPlace (spectrum);

    Located result;
    double best = -1.0;
    for (size_t k = 0; k < n; ++k)
    {
        // Conjugating again and dividing by n completes the inverse transform.
        const auto analytic = std::conj (spectrum[k]) / (double) n;
        // The strict comparison keeps the earliest index when two magnitudes tie.
        if (std::abs (analytic) > best)
        {
            best = std::abs (analytic);
            result.lag = (int) k;
            result.phaseDegrees = std::arg (analytic) * 180.0 / juce::MathConstants<double>::pi;
        }
    }
    return result;
}

// Asks a LatencyEstimator, reset and put in rough mode at this rate, for its largest lag. This is
// the edge that the range-edge cases are placed around.
int largestMeasurableLag (double sampleRate)
{
    LatencyEstimator estimator (12);
    estimator.reset ((float) sampleRate);
    estimator.startRoughMode ((float) sampleRate);
    return estimator.getLargestLag();
}

double phaseDistance (double a, double b)
{
    // std::remainder wraps the difference into ±180, so 179 and -179 are 2 degrees apart, not 358.
    return std::abs (std::remainder (a - b, 360.0));
}

using Settings = std::vector<std::pair<juce::String, juce::String>>;

/** A plug-in after the one under test: a plain delay, whose lag adds to the chain's. */
struct Stage
{
    const char* uri;
    Settings settings;
};

struct TruthCase
{
    const char* name;
    const char* uri;
    Settings settings;
    // Passed to both the solo hosting and the tool as --rate.
    double sampleRate = 48000.0;
    // With 1 the right-channel checks are skipped and the tool runs with --channels 1.
    int channels = 2;
    int delayFromRangeEdge = notAtTheRangeEdge; // nodelay's delay, relative to the largest measurable lag
    bool delaysOnly = false;                     // each channel's difference must null exactly
    std::vector<Stage> delays;                   // further delays, where one plug-in does not reach
};

class MeasurementTruth : public testing::TestWithParam<TruthCase>
{
};

TEST_P (MeasurementTruth, AgreesWithThePluginHostedAloneOnEveryRun)
{
    auto c = GetParam();
    // At the edge the delay is the largest measurable lag plus the offset: -100 puts it just
    // inside the rough range and 300 just beyond.
    const auto atTheEdge = c.delayFromRangeEdge != notAtTheRangeEdge;
    const auto largest = largestMeasurableLag (c.sampleRate);
    if (atTheEdge)
        c.settings.push_back ({ "delay", juce::String (largest + c.delayFromRangeEdge) });

    // Long enough for the delay the plug-in is set to.
    const auto lengthFor = [] (const Settings& settings, int least)
    {
        for (const auto& [symbol, value] : settings)
            if (symbol == "delay")
                return std::max (least, value.getIntValue() + 4096);
        return least;
    };
    // Cases at the range edge take at least 65536 samples, the others 16384.
    const auto solo = soloImpulseResponse (c.uri, c.settings, c.sampleRate, lengthFor (c.settings, atTheEdge ? 65536 : 16384));
    ASSERT_FALSE (solo.samples.empty());
    auto left = locate (solo.samples);
    // A mono response gives both channels the left result.
    auto right = solo.right.empty() ? left : locate (solo.right);

    // A chain of delays: each one's lag from the plug-in hosted alone, summed.
    for (const auto& stage : c.delays)
    {
        const auto alone = soloImpulseResponse (stage.uri, stage.settings, c.sampleRate, lengthFor (stage.settings, 4096));
        ASSERT_FALSE (alone.samples.empty());
        const auto lag = locate (alone.samples).lag;
        left.lag += lag;
        // Each following stage adds its own solo lag; a mono stage adds its left lag to the right
        // channel too.
        right.lag += alone.right.empty() ? lag : locate (alone.right).lag;
    }

    const auto applicable = TavlinAudioProcessor::maxAppliedLatency (c.sampleRate);
    // A chain beyond what the processor can apply on either channel must be refused, not measured.
    // justBeyondTenSeconds48k sets delays that add up to 240000 + 240000 + 300 = 480300 samples,
    // just over ten seconds at 48 kHz.
    const auto inRange = left.lag <= applicable && right.lag <= applicable;

    juce::StringArray arguments;
    const auto addPlugin = [&arguments] (const char* uri, const Settings& settings)
    {
        arguments.addArray ({ "--plugin", uri });
        for (const auto& [symbol, value] : settings)
            arguments.addArray ({ "--set", symbol + "=" + value });
    };
    addPlugin (c.uri, c.settings);
    for (const auto& stage : c.delays)
        addPlugin (stage.uri, stage.settings);
    // juce::String (c.sampleRate, 0) prints 48000 with no decimal places.
    arguments.addArray ({ "--rate", juce::String (c.sampleRate, 0), "--channels", juce::String (c.channels), "--duration", "0.5", "--json" });

    juce::String firstLatency;
    // Three runs of the same chain must report identical latency sections.
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run + 1));
        const auto result = runChainTool (arguments);
        const auto latency = result.json()["latency"];
        // The latency object is written as one-line text so that runs can be compared as strings.
        const auto latencyText = juce::JSON::toString (latency, true);

        if (run == 0)
            firstLatency = latencyText;
        else
            EXPECT_EQ (latencyText, firstLatency) << "every run must give the same result";

        // Out of range: exit 5, the named outcome and no measured number; the lag and phase checks
        // do not apply.
        if (! inRange)
        {
            EXPECT_EQ (result.exitCode, 5);
            EXPECT_TRUE (result.errors.contains ("cannot measure: out of range")) << result.errors;
            EXPECT_EQ (latency["outcome"].toString(), "outOfRange");
            EXPECT_TRUE (latency["measured"].isVoid()) << "no number for an unmeasurable chain";
            continue;
        }

        ASSERT_EQ (result.exitCode, 0) << result.errors;
        EXPECT_EQ ((int) latency["measured"], left.lag);
        EXPECT_EQ ((int) latency["left"], left.lag);
        EXPECT_LT (phaseDistance ((double) latency["phaseLeftDegrees"], left.phaseDegrees), 10.0)
            << "true phase " << left.phaseDegrees;
        // The left channel must be found with a confidence of at least 0.5.
        EXPECT_GE ((double) latency["confidenceLeft"], 0.5);

        if (c.channels == 2)
        {
            EXPECT_EQ ((int) latency["right"], right.lag);
            // channelsDiffer must follow the reference lags exactly.
            EXPECT_EQ ((bool) latency["channelsDiffer"], left.lag != right.lag);
            EXPECT_LT (phaseDistance ((double) latency["phaseRightDegrees"], right.phaseDegrees), 10.0)
                << "true phase " << right.phaseDegrees;
        }

        // Pure delays must null exactly on each channel present.
        if (c.delaysOnly)
        {
            const auto report = result.json();
            EXPECT_EQ (report["nullDepthLeftDb"].toString(), "exact");
            if (c.channels == 2)
                EXPECT_EQ (report["nullDepthRightDb"].toString(), "exact");
        }

        // Polarity is named only when it is plain.
        const auto inverted = std::abs (left.phaseDegrees) >= 175.0;
        if (inverted || std::abs (left.phaseDegrees) <= 5.0)
            EXPECT_EQ (latency["polarityLeft"].toString(), inverted ? "inverted" : "normal");
    }
}

constexpr const char* megaDelay = "http://gareus.org/oss/lv2/nodelay#mega";

// Delay settings of the long chains add up to 432000 samples (9 s at 48 kHz) for nineSeconds48k,
// 403200 (4.2 s at 96 kHz) for fourSecondsBehindATransient96k and 479900 for
// justUnderTenSeconds48k. The reference itself still uses each plug-in's lag hosted alone.
INSTANTIATE_TEST_SUITE_P (
    RealPlugins, MeasurementTruth,
    testing::Values (
        TruthCase { "balanceInvertsBoth", "http://gareus.org/oss/lv2/balance", Settings { { "phaseL", "1" }, { "phaseR", "1" } } },
        TruthCase { "balanceInvertsRight", "http://gareus.org/oss/lv2/balance", Settings { { "phaseR", "1" } }, 44100.0 },
        TruthCase { "balanceDelaysRight", "http://gareus.org/oss/lv2/balance", Settings { { "delayRight", "300" } }, 48000.0, 2,
                    notAtTheRangeEdge, true },
        TruthCase { "compensatorDelaysBoth", "http://lsp-plug.in/plugins/lv2/comp_delay_x2_stereo",
                    Settings { { "mode_l", "Samples" }, { "mode_r", "Samples" }, { "samp_l", "700" }, { "samp_r", "1000" } }, 44100.0, 2,
                    notAtTheRangeEdge, true },
        TruthCase { "rotate45", "http://gareus.org/oss/lv2/phaserotate#stereo", Settings { { "angleL", "45" }, { "angleR", "45" } } },
        TruthCase { "rotate90", "http://gareus.org/oss/lv2/phaserotate#stereo", Settings { { "angleL", "90" }, { "angleR", "90" } } },
        TruthCase { "rotate135", "http://gareus.org/oss/lv2/phaserotate#stereo", Settings { { "angleL", "135" }, { "angleR", "135" } }, 44100.0 },
        TruthCase { "rotate180", "http://gareus.org/oss/lv2/phaserotate#stereo", Settings { { "angleL", "180" }, { "angleR", "180" } } },
        TruthCase { "rotateRightOnlyMinus90", "http://gareus.org/oss/lv2/phaserotate#stereo", Settings { { "angleR", "-90" } } },
        TruthCase { "saturator", "urn:zamaudio:ZamAutoSat", Settings {}, 48000.0, 1 },
        TruthCase { "tubeDriven", "urn:zamaudio:ZamTube", Settings { { "tubedrive", "8" } }, 44100.0, 1 },
        TruthCase { "justInsideTheRoughRange48k", nodelay, Settings {}, 48000.0, 2, -100 },
        TruthCase { "justBeyondTheRoughRange48k", nodelay, Settings {}, 48000.0, 2, 300 },
        TruthCase { "justInsideTheRoughRange44k", nodelay, Settings {}, 44100.0, 2, -100 },
        TruthCase { "justBeyondTheRoughRange44k", nodelay, Settings {}, 44100.0, 2, 300 },
        TruthCase { "nineSeconds48k", megaDelay, Settings { { "delay", "240000" } }, 48000.0, 2, notAtTheRangeEdge, true,
                    { Stage { nodelay, Settings { { "delay", "192000" } } } } },
        // The first plug-in's start-up transient reaches the pair through the second one while
        // the rough mode looks: a chance match there must not hide the true lag.
        TruthCase { "fourSecondsBehindATransient96k", megaDelay, Settings { { "delay", "240000" } }, 96000.0, 2, notAtTheRangeEdge,
                    true, { Stage { megaDelay, Settings { { "delay", "163200" } } } } },
        TruthCase { "justUnderTenSeconds48k", megaDelay, Settings { { "delay", "240000" } }, 48000.0, 2, notAtTheRangeEdge, true,
                    { Stage { megaDelay, Settings { { "delay", "239900" } } } } },
        TruthCase { "justBeyondTenSeconds48k", megaDelay, Settings { { "delay", "240000" } }, 48000.0, 2, notAtTheRangeEdge, false,
                    { Stage { megaDelay, Settings { { "delay", "240000" } } }, Stage { nodelay, Settings { { "delay", "300" } } } } }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
