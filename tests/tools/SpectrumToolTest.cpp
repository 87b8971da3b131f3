/*
 * Checks the chain tool's response and spectrum analyses against references found independently:
 * the same plug-in hosted alone through soloImpulseResponse and transformed here with fftDouble,
 * or a sine whose density level is worked out by hand. measureResponse builds the command line,
 * runs the tool and parses the CSV it wrote with parseTable into columns of frequency, both
 * levels, their difference and the phase. Gains are compared in dB and phases in degrees, wrapped
 * by wrapDegrees so that angles near ±180 compare as close.
 */
#include "ChainToolRunner.h"
#include "SoloPlugin.h"
#include "TemporaryHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
constexpr const char* nodelay = "http://gareus.org/oss/lv2/nodelay";
constexpr const char* fil4 = "http://gareus.org/oss/lv2/fil4#stereo";
constexpr const char* lspEqualizer = "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo";

using Settings = std::vector<std::pair<juce::String, juce::String>>;

struct Table
{
    std::vector<double> hz, levelA, levelB, difference, phase;
    size_t size() const { return hz.size(); }
};

Table parseTable (const juce::String& text)
{
    Table t;
    auto lines = juce::StringArray::fromLines (text.trim());
    // The header must start with the named level columns, and every data row must have exactly
    // five cells. Parsing stops at the first row that does not, so a truncated table also fails
    // the caller's size check.
    EXPECT_TRUE (lines[0].startsWith ("frequency_hz,level_a_db,level_b_db,"));
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto cells = juce::StringArray::fromTokens (lines[i], ",", "");
        if (cells.size() != 5)
        {
            ADD_FAILURE() << "line " << i << ": " << lines[i];
            break;
        }
        t.hz.push_back (cells[0].getDoubleValue());
        t.levelA.push_back (cells[1].getDoubleValue());
        t.levelB.push_back (cells[2].getDoubleValue());
        t.difference.push_back (cells[3].getDoubleValue());
        t.phase.push_back (cells[4].getDoubleValue());
    }
    return t;
}

juce::File scratch (const juce::String& name)
{
    return juce::File (tavlin::test::temporaryHome()).getChildFile (name);
}

/** Runs `--analysis response` on one plug-in and returns the table and the JSON report. */
std::pair<Table, juce::var> measureResponse (const char* uri, const Settings& settings, int fftSize, const juce::String& csvName)
{
    // Each setting becomes a --set name=value pair ahead of the fixed analysis options, and the
    // rate is always 48000.
    juce::StringArray arguments { "--plugin", uri };
    for (const auto& [name, value] : settings)
        arguments.addArray ({ "--set", name + "=" + value });
    arguments.addArray ({ "--analysis", "response", "--fft-size", juce::String (fftSize), "--rate", "48000",
                          "--csv", scratch (csvName).getFullPathName(), "--json" });

    const auto run = runChainTool (arguments);
    // The exit code is only expected, not asserted, so a failed run still returns whatever table
    // was read, and the caller's size assertion stops the test.
    EXPECT_EQ (run.exitCode, 0) << run.errors;
    return { parseTable (scratch (csvName).loadFileAsString()), run.json() };
}

double wrapDegrees (double d)
{
    // std::remainder maps onto [-180, 180]: 350 becomes -10.
    return std::remainder (d, 360.0);
}

double gainDb (std::complex<double> h)
{
    return 20.0 * std::log10 (std::abs (h));
}

double phaseDeg (std::complex<double> h)
{
    return std::arg (h) * 180.0 / juce::MathConstants<double>::pi;
}

//==============================================================================
TEST (FrequencyResponse, AnIirBellAgreesWithThePluginsOwnImpulseResponse)
{
    constexpr int n = 32768;
    const Settings settings { { "sec1", "1" }, { "freq1", "1000" }, { "gain1", "12" } };
    auto toolSettings = settings;
    // Only the tool's run gets enable=1; the solo host receives the settings without it.
    toolSettings.emplace_back ("enable", "1");
    auto [table, report] = measureResponse (fil4, toolSettings, n, "fil4.csv");
    ASSERT_EQ (table.size(), (size_t) n / 2);
    EXPECT_EQ ((int) report["latency"]["measured"], 0);

    // 2n samples are folded into one period of n, so the tail past n wraps onto the start as it
    // would under a periodic excitation.
    const auto solo = soloImpulseResponse (fil4, settings, 48000.0, 2 * n);
    ASSERT_EQ (solo.samples.size(), (size_t) 2 * n);
    const auto h = fftDouble (periodic (solo.samples, 0, n));
    // 1000 * 32768 / 48000 is about 682.67, rounded to bin 683; about 12 dB there shows that the
    // settings reached the reference instance.
    ASSERT_NEAR (gainDb (h[(size_t) std::lround (1000.0 * n / 48000.0)]), 12.0, 0.1) << "the truth has the bell";

    double worstGain = 0.0, worstPhase = 0.0;
    for (size_t k = 0; k < table.size(); ++k)
    {
        // Only 20 Hz to 20 kHz is compared, and table row k is paired with FFT bin k.
        if (table.hz[k] < 20.0 || table.hz[k] > 20000.0)
            continue;
        worstGain = std::max (worstGain, std::abs (table.difference[k] - gainDb (h[k])));
        worstPhase = std::max (worstPhase, std::abs (wrapDegrees (table.phase[k] - phaseDeg (h[k]))));
    }
    EXPECT_LE (worstGain, 0.05);
    EXPECT_LE (worstPhase, 0.5);
}

TEST (FrequencyResponse, ALinearPhaseEqualizerIsFlatInPhaseOnceItsLatencyIsCorrected)
{
    constexpr int n = 32768;
    const Settings settings { { "mode", "FIR" }, { "ft_0", "Bell" }, { "f_0", "1000" }, { "g_0", "3.981" },
                              { "ft_1", "Lo-pass" }, { "f_1", "6000" }, { "s_1", "x4" } };
    auto [table, report] = measureResponse (lspEqualizer, settings, n, "lsp.csv");
    ASSERT_EQ (table.size(), (size_t) n / 2);

    const auto measured = (int) report["latency"]["measured"];
    EXPECT_GT (measured, 0);
    EXPECT_EQ (measured, (int) report["latency"]["reported"]);

    const auto solo = soloImpulseResponse (lspEqualizer, settings, 48000.0, 2 * n);
    ASSERT_EQ (solo.samples.size(), (size_t) 2 * n);
    EXPECT_EQ (solo.reportedLatency, measured);
    // Folding from the reported latency takes the delay out of the reference, so the tool's
    // latency-corrected phase is expected to be zero.
    const auto h = fftDouble (periodic (solo.samples, solo.reportedLatency, n));

    int checked = 0, stopBand = 0;
    // Bin 0 is skipped; bins below -40 dB in the reference are counted as stop band but not
    // compared.
    for (size_t k = 1; k < table.size(); ++k)
    {
        const auto truth = gainDb (h[k]);
        if (truth < -40.0)
        {
            ++stopBand;
            continue;
        }
        ++checked;
        EXPECT_NEAR (table.difference[k], truth, 0.05) << table.hz[k] << " Hz";
        // Phase is held to zero rather than to the reference phase.
        EXPECT_NEAR (wrapDegrees (table.phase[k]), 0.0, 1.0) << table.hz[k] << " Hz";
        // The loop stops at the first failing bin, so thousands of bins do not each report a
        // failure.
        if (HasFailure())
            break;
    }
    EXPECT_GT (checked, 1000);
    EXPECT_GT (stopBand, 1000) << "the low-pass reaches below -40 dB";
}

//==============================================================================
struct DelayCase
{
    int delay;
    int fftSize;
};

class NoDelayResponse : public testing::TestWithParam<DelayCase>
{
};

TEST_P (NoDelayResponse, IsZeroGainAndZeroPhaseAtEveryBin)
{
    const auto c = GetParam();
    const auto csv = "nodelay-" + juce::String (c.delay) + ".csv";
    auto [table, report] = measureResponse (nodelay, { { "delay", juce::String (c.delay) } }, c.fftSize, csv);
    ASSERT_EQ (table.size(), (size_t) c.fftSize / 2);
    EXPECT_EQ ((int) report["latency"]["measured"], c.delay);

    const auto lines = juce::StringArray::fromLines (scratch (csv).loadFileAsString().trim());
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto cells = juce::StringArray::fromTokens (lines[i], ",", "");
        // The text is compared exactly as printed, five decimals for the difference and four for
        // the phase, so even "-0.00000" fails.
        ASSERT_EQ (cells[3], "0.00000") << lines[i];
        ASSERT_EQ (cells[4], "0.0000") << lines[i];
    }

    for (const auto& point : *report["analysis"]["at"].getArray())
        EXPECT_EQ ((double) point["gainDb"], 0.0);
}

// Test names take the form delay1000_N4096; the 12345-sample delay runs only with the 32768-point
// FFT.
INSTANTIATE_TEST_SUITE_P (Delays, NoDelayResponse,
                          testing::Values (DelayCase { 0, 256 }, DelayCase { 1000, 4096 }, DelayCase { 12345, 32768 }),
                          [] (const auto& testInfo) { return "delay" + std::to_string (testInfo.param.delay) + "_N" + std::to_string (testInfo.param.fftSize); });

//==============================================================================
TEST (SpectrumAnalysis, ASineAtMinus20dBFSReadsItsDensityLevelAtItsBin)
{
    // 1 kHz at 32 kHz with N = 4096 lies exactly on bin 128. Peak 0.1 with the Hann window:
    // 10 log10 (0.1^2 * 4096 / (3 * 32000)) = -33.70 dB re FS^2/Hz.
    constexpr double rate = 32000.0;
    const auto wav = scratch ("sine-1k.wav");
    {
        juce::AudioBuffer<float> audio (2, 96000); // 3000 whole periods, so the loop is seamless
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)));

        juce::WavAudioFormat format;
        // 32 bits per sample. The writer owns the stream, and the enclosing scope destroys both
        // before the tool reads the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), rate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // --csv - sends the table to standard output, so the report has to go to standard error.
    const auto run = runChainTool ({ "--input", wav.getFullPathName(), "--plugin", nodelay, "--set", "delay=100",
                                     "--analysis", "spectrum", "--fft-size", "4096", "--duration", "2", "--csv", "-" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_TRUE (run.errors.contains ("Tavlin spectrum")) << "the report goes to standard error";

    const auto table = parseTable (run.output);
    ASSERT_EQ (table.size(), 2048u);
    // 0.01 is the peak squared. The hand figure is pinned first, so a slip in the formula fails
    // before the tool's value is compared.
    const auto expected = 10.0 * std::log10 (0.01 * 4096 / (3.0 * rate));
    EXPECT_NEAR (expected, -33.70, 0.005);
    EXPECT_DOUBLE_EQ (table.hz[128], 1000.0);
    EXPECT_NEAR (table.levelA[128], expected, 0.05);
    EXPECT_NEAR (table.levelB[128], expected, 0.05);
    EXPECT_NEAR (table.difference[128], 0.0, 0.01);
    // Bin 400 is 400 * 32000 / 4096 = 3125 Hz, 272 bins from the tone.
    EXPECT_LT (table.levelA[400], expected - 100.0) << "far from the tone only the window's leakage floor";
}
} // namespace
