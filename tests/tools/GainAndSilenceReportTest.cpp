/*
 * Checks the chain tool's level matching and its report on signals with long silences or none at
 * all. The tests write wave files of noise bursts into the temporary home and put a 0.6 s delay
 * first in the chain. Where the wording matters too, the tool runs twice, once for JSON and once
 * for the text report.
 */
#include "ChainToolRunner.h"
#include "TemporaryHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// Level matching on programme that is not steady, and what the report says when there is
// nothing to measure.

namespace
{
constexpr const char* nodelay = "http://gareus.org/oss/lv2/nodelay";
constexpr const char* balance = "http://gareus.org/oss/lv2/balance";
// The rate of the written files and the unit of every sample count below.
constexpr double rate = 48000.0;

/** Writes a stereo wave file: bursts of `burstSeconds` of noise, each followed by
    `pauseSeconds` of silence (or silence only when burstSeconds is 0). */
juce::File writeBursts (const juce::String& name, double burstSeconds, double pauseSeconds)
{
    const auto file = juce::File (tavlin::test::temporaryHome()).getChildFile (name);
    // Every file lasts 8 s. With 0.25 s bursts and 1.1 s pauses the period is 64800 samples and
    // the first 12000 of each hold noise, so six bursts start, the last at sample 324000.
    const auto length = (int) (8.0 * rate);
    // With burstSeconds 0, burst is 0 and i % period < 0 never holds, so the buffer stays cleared.
    const auto period = (int) ((burstSeconds + pauseSeconds) * rate);
    const auto burst = (int) (burstSeconds * rate);

    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    // A fixed seed, so each file is the same on every run.
    juce::Random random (3);
    for (int i = 0; i < length; ++i)
        if (i % period < burst)
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, i, 0.4f * (random.nextFloat() - 0.5f));

    // The file is deleted first because a FileOutputStream on an existing file writes after its
    // old contents.
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), rate, 2, 24, {}, 0));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, length);
    return file;
}

juce::StringArray withJson (juce::StringArray arguments)
{
    arguments.add ("--json");
    return arguments;
}

juce::StringArray delayedBy600ms (const juce::File& input)
{
    // 0.6 × 48000 = 28800 samples of delay; only the first second of the 8 s file is run.
    return { "--input", input.getFullPathName(), "--plugin", nodelay, "--set", "delay=" + juce::String ((int) (0.6 * rate)),
             "--duration", "1" };
}

TEST (ChainToolGainMatch, BurstsThroughAPureDelayMatchAtZeroDecibels)
{
    const auto input = writeBursts ("bursts.wav", 0.25, 1.1);
    const auto run = runChainTool (withJson (delayedBy600ms (input)));
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_EQ ((int) report["latency"]["measured"], (int) (0.6 * rate));
    EXPECT_TRUE ((bool) report["gainMatch"]["measured"]);
    // A pure delay changes no level, so once aligned the gain needed is 0 dB within 0.1.
    EXPECT_NEAR ((double) report["gainMatch"]["gainDb"], 0.0, 0.1) << "aligned signals have equal levels";
    EXPECT_FALSE ((bool) report["gainMatch"]["limitReached"]);
    EXPECT_EQ (report["nullDepthMatchedDb"].toString(), "exact");
}

TEST (ChainToolGainMatch, ATwentyDecibelTrimReportsTheLimitAndTheTrueFigure)
{
    const auto input = writeBursts ("bursts-trim.wav", 0.25, 1.1);
    auto arguments = delayedBy600ms (input);
    // The trim lowers the processed side by 20 dB. The match would need 20 dB, but the applied
    // gain stops at 10 dB while unlimitedDb keeps the full figure.
    arguments.addArray ({ "--plugin", balance, "--set", "trim=-20" });

    const auto json = runChainTool (withJson (arguments));
    ASSERT_EQ (json.exitCode, 0) << json.errors;
    const auto gain = json.json()["gainMatch"];
    EXPECT_TRUE ((bool) gain["limitReached"]);
    EXPECT_NEAR ((double) gain["gainDb"], 10.0, 0.01) << "the applied gain stops at the limit";
    EXPECT_NEAR ((double) gain["unlimitedDb"], 20.0, 0.1);

    // The same chain without --json, to check the wording of the text report.
    const auto text = runChainTool (arguments);
    ASSERT_EQ (text.exitCode, 0) << text.errors;
    EXPECT_TRUE (text.output.contains ("LIMIT REACHED, the levels differ by 20.0")) << text.output;
}

TEST (ChainToolSilence, ASilentInputIsNamedAndNothingLooksMeasured)
{
    // burstSeconds 0 gives 8 s of silence.
    const auto input = writeBursts ("silence.wav", 0.0, 1.0);
    const auto json = runChainTool (withJson (delayedBy600ms (input)));

    // The measurement plays its own noise, so the latency is still found.
    ASSERT_EQ (json.exitCode, 0) << json.errors;
    const auto report = json.json();
    EXPECT_EQ ((int) report["latency"]["measured"], (int) (0.6 * rate));
    EXPECT_TRUE (report["warnings"].getArray()->contains ("silentInput"));
    // No null depth at all: neither "exact" nor a number.
    EXPECT_TRUE (report["nullDepthDb"].isVoid()) << "silence is not an exact null";
    EXPECT_FALSE ((bool) report["gainMatch"]["measured"]);
    EXPECT_TRUE (report["gainMatch"]["gainDb"].isVoid());

    const auto text = runChainTool (delayedBy600ms (input));
    EXPECT_TRUE (text.output.contains ("the input is silent")) << text.output;
    EXPECT_TRUE (text.output.contains ("not measured (no signal)"));
    EXPECT_FALSE (text.output.contains ("exact"));
    // No negative zero may appear among the silent figures.
    EXPECT_FALSE (text.output.contains ("-0.0")) << text.output;
}

TEST (ChainToolSilence, AChainThatPassesNothingCannotBeMeasured)
{
    // A compensator with both its dry and its wet level at zero passes nothing.
    const auto run = runChainTool ({ "--plugin", "http://lsp-plug.in/plugins/lv2/comp_delay_stereo", "--set", "wet=0", "--set", "dry=0",
                                     "--duration", "0.5" });
    // Exit code 5 is the tool's "cannot measure" result; no latency of 0 may be printed as if
    // measured.
    EXPECT_EQ (run.exitCode, 5);
    EXPECT_TRUE (run.errors.contains ("cannot measure: no correlated signal")) << run.errors;
    EXPECT_TRUE (run.output.contains ("CANNOT MEASURE")) << run.output;
    EXPECT_FALSE (run.output.contains ("measured 0 samples"));
}

// An analysis of signals that were never aligned would be misleading: each one refuses as the
// null test does.
class ChainToolSilenceAnalysis : public testing::TestWithParam<const char*>
{
};

TEST_P (ChainToolSilenceAnalysis, RefusesLikeTheNullTest)
{
    // The same silent chain as above, with one analysis added.
    const auto run = runChainTool ({ "--plugin", "http://lsp-plug.in/plugins/lv2/comp_delay_stereo", "--set", "wet=0", "--set",
                                     "dry=0", "--duration", "0.5", "--analysis", GetParam() });
    EXPECT_EQ (run.exitCode, 5);
    EXPECT_TRUE (run.errors.contains ("cannot measure: no correlated signal")) << run.errors;
    EXPECT_FALSE (run.output.contains ("measured 0 samples")) << run.output;
}

// Every analysis the tool accepts, as listed by the unknownAnalysis message.
INSTANTIATE_TEST_SUITE_P (Analyses, ChainToolSilenceAnalysis, testing::Values ("response", "spectrum", "scope", "dynamics"));
} // namespace
