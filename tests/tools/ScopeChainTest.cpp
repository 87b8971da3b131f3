/*
 * Runs the chain tool through runChainTool in its scope and dynamics analyses on a delay line, a
 * compressor and a look-ahead limiter, and checks its JSON report and CSV files against figures
 * found here. readWaveform parses the waveform CSV into columns A and B. impulseLatency hosts a
 * plug-in through the framework's LV2 format to find, independently of the tool, the latency the
 * tool should measure. Parameterised suites cover the capture length at two sample rates, two
 * compressor thresholds, and a set of rejected options that must end with exit code 2 and a
 * matching message.
 */
#include "ChainToolRunner.h"
#include "TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

// tavlin-chain --analysis scope|dynamics on real plug-ins, against figures the test computes
// on its own: the plug-in's settings, or the plug-in hosted alone.
namespace
{
constexpr const char* nodelay = "http://gareus.org/oss/lv2/nodelay";
constexpr const char* lspCompressor = "http://lsp-plug.in/plugins/lv2/compressor_mono";
constexpr const char* dpl = "http://gareus.org/oss/lv2/dpl#stereo";

// Linear amplitude to decibels: 0.5 gives about -6.02 dB and 0.25 about -12.04 dB, the two burst
// step levels used below; a zero gain gives minus infinity.
double dbOf (double gain) { return 20.0 * std::log10 (gain); }

juce::String csvPath (const juce::String& name)
{
    // Files go under the temporary home with a .csv suffix, so csvPath ("nodelay") ends in
    // nodelay.csv, whose sibling nodelay-envelope.csv is read later.
    return juce::File (tavlin::test::temporaryHome()).getChildFile (name + ".csv").getFullPathName();
}

/** Columns A and B of the waveform CSV the tool wrote. */
struct Waveform
{
    std::vector<double> a, b;
};

Waveform readWaveform (const juce::String& path)
{
    // Fields 2 and 3 of each data row are kept and the sample and time columns are dropped; a
    // short row yields empty fields, which getDoubleValue reads as 0.
    Waveform w;
    juce::StringArray lines;
    juce::File (path).readLines (lines);
    EXPECT_EQ (lines[0], "sample,time_s,A,B");
    for (int i = 1; i < lines.size(); ++i)
    {
        // Blank lines, such as the one a trailing newline may leave, would otherwise each add a
        // zero sample to both columns.
        if (lines[i].isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (lines[i], ",", "");
        w.a.push_back (fields[2].getDoubleValue());
        w.b.push_back (fields[3].getDoubleValue());
    }
    return w;
}

/** The latency of an LV2 plug-in hosted alone: where a small impulse comes out. */
int impulseLatency (const juce::String& uri, double sampleRate)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    // The LV2 format is picked by name; each failure below returns -1, which the calling test's
    // ASSERT_GT rejects.
    juce::AudioPluginFormat* lv2 = nullptr;
    for (auto* format : formats.getFormats())
        if (format->getName() == "LV2")
            lv2 = format;
    if (lv2 == nullptr)
        return -1;

    juce::OwnedArray<juce::PluginDescription> found;
    // For LV2 the identifier passed to findAllTypesForFile is the plug-in URI, not a path.
    lv2->findAllTypesForFile (found, uri);
    if (found.isEmpty())
        return -1;

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, 512, error);
    if (instance == nullptr)
        return -1;
    instance->prepareToPlay (sampleRate, 512);

    juce::AudioBuffer<float> block (instance->getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    // One second of 512-sample blocks, 94 of them at 48 kHz: a 0.1 impulse at sample 0 of the
    // first block on every input, then silence. The first output sample on channel 0 above 0.05,
    // half the impulse, gives the latency as start + i; an impulse arriving after the last block
    // gives -1.
    for (int start = 0; start < (int) sampleRate; start += 512)
    {
        block.clear();
        if (start == 0)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, 0, 0.1f);
        instance->processBlock (block, midi);
        for (int i = 0; i < 512; ++i)
            if (std::abs (block.getSample (0, i)) > 0.05f)
                return start + i;
    }
    return -1;
}

//==============================================================================
TEST (ScopeChain, ADelayLineCorrectedForItsLatencyShowsIdenticalWaveforms)
{
    // With the delay set to 1000 samples, the tool must measure exactly that latency and, once
    // aligned, capture identical channels.
    const auto csv = csvPath ("nodelay");
    const auto run = runChainTool ({ "--analysis", "scope", "--plugin", nodelay, "--set", "delay=1000", "--rate", "48000",
                                     "--csv", csv, "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_EQ ((int) report["latency"]["measured"], 1000);
    EXPECT_EQ ((int) report["capture"]["samples"], 4800) << "the Oscilloscope mode's 0.1 s";

    const auto w = readWaveform (csv);
    ASSERT_EQ (w.a.size(), 4800u);
    double peak = 0.0;
    for (size_t i = 0; i < w.a.size(); ++i)
    {
        // Exact equality, not a tolerance: a compensated pure delay must reproduce every sample
        // bit for bit, so an alignment that is off by even one sample fails here.
        ASSERT_EQ (w.a[i], w.b[i]) << "sample " << i;
        peak = std::max (peak, std::abs (w.b[i]));
    }
    EXPECT_GT (peak, 0.1) << "the capture holds the noise, not silence";
    EXPECT_TRUE ((bool) report["capture"]["identical"]);

    // The envelope file is written beside the CSV, its stem followed by -envelope.
    const auto envelope = juce::File (csv).getSiblingFile ("nodelay-envelope.csv");
    juce::StringArray lines;
    envelope.readLines (lines);
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), 1 + 4800 / 100) << "a header and one row per 100-sample bin";
}

TEST (ScopeChain, ADelayLineInTheDynamicsTestChangesNoLevelAtAnyTime)
{
    // No --rate is given, so the expected 6 * 48000 samples holds only if the tool's default rate
    // is 48 kHz.
    const auto run = runChainTool ({ "--analysis", "dynamics", "--plugin", nodelay, "--set", "delay=1000", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    const auto report = run.json();
    EXPECT_TRUE ((bool) report["capture"]["identical"]);
    EXPECT_EQ ((int) report["capture"]["samples"], 6 * 48000);

    const auto dynamics = report["dynamics"];
    const double levels[] = { dbOf (0.5), dbOf (0.25) }; // the burst's steps, as sine peaks
    for (int s = 0; s < 2; ++s)
    {
        const auto& step = dynamics["steps"].getArray()->getReference (s);
        EXPECT_NEAR ((double) step["inputDbfs"], levels[s], 0.01);
        // A delay line changes no level, so the gain is exactly 0 dB at each step, and attack and
        // release come out as exactly 0.
        EXPECT_EQ ((double) step["gainDb"], 0.0);
    }
    EXPECT_EQ ((double) dynamics["attackSec"], 0.0);
    EXPECT_EQ ((double) dynamics["releaseSec"], 0.0);
}

// Above 288 kHz the capture holds less than the 6 s burst: the report says what it captured
// and gives no figures for a step it did not see.
struct CaptureCase
{
    double rate;
    // Whether the capture at this rate is expected to reach the quiet second step of the burst.
    bool quietStepSeen;
};

class DynamicsCapture : public testing::TestWithParam<CaptureCase>
{
};

TEST_P (DynamicsCapture, ReportsWhatWasCaptured)
{
    const auto c = GetParam();
    // The rate goes out with no decimals, so 384000.0 is passed as "384000".
    const auto run = runChainTool ({ "--analysis", "dynamics", "--plugin", nodelay, "--set", "delay=1000", "--rate",
                                     juce::String (c.rate, 0), "--duration", "0.5", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    const auto report = run.json();
    const auto samples = (int) report["capture"]["samples"];
    // rangeSec must equal samples / rate, and the capture falls short of 6 s exactly when the case
    // expects the quiet step to be missed: at 384000 Hz samples must stay under 2304000, at 48000
    // Hz it must reach 288000.
    EXPECT_DOUBLE_EQ ((double) report["capture"]["rangeSec"], samples / c.rate);
    EXPECT_EQ (samples < (int) (6 * c.rate), ! c.quietStepSeen);

    const auto& loud = report["dynamics"]["steps"].getArray()->getReference (0);
    const auto& quiet = report["dynamics"]["steps"].getArray()->getReference (1);
    // The loud step comes first in the burst, so it is measured at both rates.
    EXPECT_NEAR ((double) loud["inputDbfs"], dbOf (0.5), 0.01);
    EXPECT_EQ ((double) loud["gainDb"], 0.0);
    if (c.quietStepSeen)
        EXPECT_NEAR ((double) quiet["inputDbfs"], dbOf (0.25), 0.01);
    else
        EXPECT_TRUE (quiet["inputDbfs"].isVoid() && quiet["gainDb"].isVoid()) << juce::JSON::toString (quiet);

    if (! c.quietStepSeen)
    {
        // The same run without --json must also explain the missing step in its text output.
        const auto text = runChainTool ({ "--analysis", "dynamics", "--plugin", nodelay, "--set", "delay=1000", "--rate",
                                          juce::String (c.rate, 0), "--duration", "0.5" });
        EXPECT_TRUE (text.output.contains ("not measured: it ends at")) << text.output;
    }
}

// Test names are the integer rate, for example
// Rates/DynamicsCapture.ReportsWhatWasCaptured/384000.
INSTANTIATE_TEST_SUITE_P (Rates, DynamicsCapture, testing::Values (CaptureCase { 48000.0, true }, CaptureCase { 384000.0, false }),
                          [] (const auto& info) { return std::to_string ((int) info.param.rate); });

//==============================================================================
// The LSP compressor at 4:1, hard knee, RMS detection: the steady output of each step of the
// burst follows the static curve from its settings.
struct CompressorCase
{
    const char* name;
    double thresholdBelowLoudDb; // the loud step's level above the threshold
};

class ScopeCompressor : public testing::TestWithParam<CompressorCase>
{
};

TEST_P (ScopeCompressor, SteadyStepLevelsFollowTheHardKneeStaticCurve)
{
    constexpr double ratio = 4.0;
    const auto loudDb = dbOf (0.5);         // the burst's full level, as a sine peak
    const auto loudRmsDb = dbOf (0.5 / std::sqrt (2.0)); // what an RMS detector sees
    // The threshold is placed relative to the loud step's RMS level, 0.5 / sqrt 2 or about -9.03
    // dBFS, so loud12dBOver puts it near -21.03 dBFS and quietUnder near -12.03 dBFS.
    const auto thresholdDb = loudRmsDb - GetParam().thresholdBelowLoudDb;

    const auto run = runChainTool ({ "--analysis", "dynamics", "--plugin", lspCompressor, "--set", "cr=4", "--set", "kn=1",
                                     "--set", "scm=RMS", "--set", "at=5", "--set", "rt=50",
                                     "--set", "al=" + juce::String (juce::Decibels::decibelsToGain (thresholdDb), 6),
                                     "--rate", "48000", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    const auto dynamics = run.json()["dynamics"];
    const auto* steps = dynamics["steps"].getArray();
    ASSERT_NE (steps, nullptr);
    ASSERT_EQ (steps->size(), 2);

    // The quiet step lies dbOf (2.0), about 6.02 dB, below the loud one.
    const double inputDb[2] = { loudDb, loudDb - dbOf (2.0) };
    for (int s = 0; s < 2; ++s)
    {
        const auto& step = steps->getReference (s);
        SCOPED_TRACE (step["step"].toString());
        EXPECT_NEAR ((double) step["inputDbfs"], inputDb[s], 0.05);

        // over is the step's RMS level above the threshold, its peak level less 3.01 dB. In
        // loud12dBOver the loud step has over = 12 and expects 12 * (1/4 - 1) = -9 dB, while the
        // quiet step has over = 5.98 and expects about -4.49 dB. In quietUnder the loud step
        // expects -2.25 dB, and the quiet step, 3.02 dB under, must stay at 0 within 0.1 dB.
        const auto over = (inputDb[s] - dbOf (std::sqrt (2.0))) - thresholdDb;
        const auto expectedGain = over > 0.0 ? over * (1.0 / ratio - 1.0) : 0.0;
        EXPECT_NEAR ((double) step["gainDb"], expectedGain, over > 0.0 ? 0.5 : 0.1) << "over the threshold by " << over << " dB";
    }

    // Attack 5 ms and release 50 ms: the gain settles after the steps, the release later.
    const auto attack = (double) dynamics["attackSec"];
    const auto release = (double) dynamics["releaseSec"];
    EXPECT_GT (attack, 0.0);
    EXPECT_LT (attack, release);
    EXPECT_LT (release, 0.5);
}

// The quiet step is fixed 6 dB below the loud one, so "loud 12 dB over" and "quiet under"
// need two thresholds.
INSTANTIATE_TEST_SUITE_P (Thresholds, ScopeCompressor,
                          testing::Values (CompressorCase { "loud12dBOver", 12.0 }, CompressorCase { "quietUnder", 3.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (ScopeChain, ALookAheadLimiterKeepsItsCeilingAfterItsLatencyIsFound)
{
    // The limiter's latency is first found with the plug-in hosted alone, so the tool's measured
    // value is compared with an independent figure.
    const auto truth = impulseLatency (dpl, 48000.0);
    ASSERT_GT (truth, 0) << "x42-dpl hosted alone";

    constexpr double ceilingDb = -3.0;
    const auto csv = csvPath ("dpl");
    const auto run = runChainTool ({ "--analysis", "dynamics", "--plugin", dpl, "--set", "gain=12", "--set", "threshold=-3",
                                     "--rate", "48000", "--csv", csv, "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_EQ ((int) run.json()["latency"]["measured"], truth);

    const auto ceiling = juce::Decibels::decibelsToGain (ceilingDb);
    const auto w = readWaveform (csv);
    // The waveform CSV spans the whole 6 s dynamics burst at 48 kHz.
    ASSERT_EQ (w.a.size(), (size_t) (6 * 48000));
    double peak = 0.0;
    // Only column A is scanned for the peak.
    for (auto v : w.a)
        peak = std::max (peak, std::abs (v));
    // The ceiling is reached to within the float precision of the limiter's gain (the first
    // transient lands 0.0006 dB over it); a limiter that overshoots does so by decibels.
    EXPECT_LE (dbOf (peak / ceiling), 0.01) << "over the ceiling";
    EXPECT_GT (peak, ceiling * 0.9) << "driven 15 dB into the limiter, the output reaches the ceiling";
}

//==============================================================================
struct BadScopeOption
{
    const char* name;
    std::vector<const char*> arguments;
    const char* message;
};

class ScopeChainBadOption : public testing::TestWithParam<BadScopeOption>
{
};

TEST_P (ScopeChainBadOption, IsAUsageError)
{
    juce::StringArray arguments;
    for (const auto* a : GetParam().arguments)
        arguments.add (a);
    const auto run = runChainTool (arguments);
    // Exit code 2 marks a usage error, and the message is matched as a substring of standard
    // error.
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.errors.contains (GetParam().message)) << run.errors;
}

// Each case is named by its name field, and its arguments are passed to the tool just as listed.
INSTANTIATE_TEST_SUITE_P (
    Cases, ScopeChainBadOption,
    testing::Values (BadScopeOption { "analysis", { "--analysis", "wobble" }, "--analysis must be" },
                     BadScopeOption { "trigger", { "--analysis", "scope", "--trigger", "sideways" }, "--trigger must be none, up, down or first-nonzero" },
                     BadScopeOption { "rangeTooLong", { "--analysis", "scope", "--range", "7" }, "--range must be between 0.001 and 6" },
                     BadScopeOption { "threshold", { "--analysis", "scope", "--threshold", "2" }, "--threshold must be between -1 and 1" },
                     BadScopeOption { "dynamicsTrigger", { "--analysis", "dynamics", "--trigger", "up" }, "--trigger and --threshold apply to --analysis scope" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ScopeChain, ATriggerThatNeverFiresEndsWithAClearError)
{
    // A trigger that never fires is a failure of its own, exit code 5, kept apart from the usage
    // errors' code 2.
    const auto run = runChainTool ({ "--analysis", "scope", "--trigger", "up", "--threshold", "0.9", "--range", "0.01" });
    EXPECT_EQ (run.exitCode, 5);
    EXPECT_TRUE (run.errors.contains ("the trigger did not fire")) << run.errors;
}
} // namespace
