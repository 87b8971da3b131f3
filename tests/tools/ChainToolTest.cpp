/*
 * Runs the chain tool as its own process against installed LV2 plug-ins and against the freshly
 * built Tavlin binaries. It checks the JSON or text report: measured against reported latency,
 * null depth, gain matching, and the exit code and message for each kind of bad input. Each test
 * builds an argument list, calls runChainTool, asserts the exit code first (streaming standard
 * error on failure), and only then reads fields from the parsed report. Each parameterised suite
 * takes one struct per case, and its instantiation names the test after the case's name field.
 */
#include "ChainToolRunner.h"
#include "TemporaryHome.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// An LV2 delay whose delay port is set in samples; the tests below expect its reported latency to
// equal the delay it is set to.
constexpr const char* nodelay = "http://gareus.org/oss/lv2/nodelay";

// Reads report.latency.<which>. A missing key gives a void var, and the casts below turn that into
// 0 or false.
juce::var latencyOf (const juce::var& report, const char* which)
{
    return report["latency"][which];
}

//==============================================================================
class NoDelayLine : public testing::TestWithParam<int>
{
};

TEST_P (NoDelayLine, MeasuredLatencyEqualsTheDelayAndTheReportAndNullsExactly)
{
    // The parameter is the delay in samples. The values run from zero and one sample up to 40000,
    // about 0.83 s at the 48 kHz set here.
    const auto delay = GetParam();
    const auto run = runChainTool ({ "--plugin", nodelay, "--set", "delay=" + juce::String (delay),
                                     "--rate", "48000", "--duration", "1", "--json" });
    // ASSERT stops the test before the report is parsed from an output that may be empty, and the
    // streamed errors show why the tool failed.
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_TRUE ((bool) report["paired"]);
    EXPECT_EQ ((int) latencyOf (report, "measured"), delay);
    EXPECT_EQ ((int) latencyOf (report, "reported"), delay);
    EXPECT_FALSE ((bool) latencyOf (report, "mismatch"));
    // For a perfect null nullDepthDb holds the string "exact"; other tests read the same kind of
    // field as a number of decibels.
    EXPECT_EQ (report["nullDepthDb"].toString(), "exact");
}

INSTANTIATE_TEST_SUITE_P (Delays, NoDelayLine, testing::Values (0, 1, 64, 1000, 12345, 40000));

// Blocks as long as offline renders in some hosts send: the pair stays aligned.
class LongBlocks : public testing::TestWithParam<int>
{
};

TEST_P (LongBlocks, MeasureAndNullAsShortOnesDo)
{
    // The block is either the whole one-second run (48000) or 131072, the largest block the tool
    // accepts according to the bad-input cases.
    const auto run = runChainTool ({ "--plugin", nodelay, "--set", "delay=1000", "--rate", "48000", "--block",
                                     juce::String (GetParam()), "--duration", "1", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_EQ ((int) latencyOf (report, "measured"), 1000);
    EXPECT_EQ (report["nullDepthDb"].toString(), "exact");
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, LongBlocks, testing::Values (48000, 131072));

TEST (ChainTool, FindsTheDelayOfACompensatorThatReportsNoLatency)
{
    for (const auto delay : { 1, 2500, 10000 })
    {
        // Names the delay in any failure, since all three delays run in one test.
        SCOPED_TRACE (delay);
        // mode=Samples makes samp a count of samples, so it can be compared with the measured lag
        // directly.
        const auto run = runChainTool ({ "--plugin", "http://lsp-plug.in/plugins/lv2/comp_delay_stereo",
                                         "--set", "mode=Samples", "--set", "samp=" + juce::String (delay),
                                         "--duration", "1", "--json" });
        ASSERT_EQ (run.exitCode, 0) << run.errors;

        const auto report = run.json();
        EXPECT_EQ ((int) latencyOf (report, "measured"), delay);
        // It delays by design and is free to report nothing; the tool shows both side by side.
        EXPECT_EQ ((bool) latencyOf (report, "mismatch"), (int) latencyOf (report, "reported") != delay);
        EXPECT_EQ (report["nullDepthDb"].toString(), "exact");
    }
}

TEST (ChainTool, AnEqBoostIsFoundAtZeroLatencyAndMatchedDown)
{
    // A 12 dB boost at 1 kHz on music is not a pure delay. It must still measure at lag zero, must
    // not null exactly, and the processed side is the one the gain matching turns down.
    const auto run = runChainTool ({ "--plugin", "http://gareus.org/oss/lv2/fil4#stereo",
                                     "--set", "enable=1", "--set", "sec1=1", "--set", "freq1=1000", "--set", "gain1=12",
                                     "--signal", "music", "--duration", "1", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_EQ ((int) latencyOf (report, "measured"), 0);
    EXPECT_NE (report["nullDepthDb"].toString(), "exact");
    EXPECT_EQ (report["gainMatch"]["target"].toString(), "processed");
    EXPECT_LT ((double) report["gainMatch"]["gainDb"], -0.5) << "the louder processed signal is turned down";
}

TEST (ChainTool, AnLv2EnablePortKeepsItsOwnSense)
{
    // The hosting shows an "enabled" port as a bypass switch of the opposite sense.
    const auto run = runChainTool ({ "--plugin", "http://gareus.org/oss/lv2/fil4#stereo", "--set", "enable=0",
                                     "--set", "gain1=12", "--duration", "1", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    // With enable=0 the 12 dB boost set above must have no effect. If the tool inverted the value
    // as a bypass switch, the filter would run and the null would not be exact.
    EXPECT_EQ (run.json()["nullDepthDb"].toString(), "exact") << "a disabled equalizer passes its input";
}

TEST (ChainTool, ALookAheadLimiterIsMeasuredAtTheLatencyItReports)
{
    // No settings are given, so the limiter runs with its defaults; the test only needs its
    // reported latency to be positive.
    const auto run = runChainTool ({ "--plugin", "http://gareus.org/oss/lv2/dpl#stereo", "--duration", "1", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_GT ((int) latencyOf (report, "reported"), 0);
    // Measured and reported latencies must agree to the sample.
    EXPECT_EQ ((int) latencyOf (report, "measured"), (int) latencyOf (report, "reported"));
}

TEST (ChainTool, TheBuiltInReferenceChainRunsWithNothingInstalled)
{
    // With no --plugin and no --json, the tool runs its own reference chain and prints a text
    // report. The test matches these two lines literally.
    const auto run = runChainTool ({ "--duration", "1" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_TRUE (run.output.contains ("measured 480 samples, reported 480 samples"));
    EXPECT_TRUE (run.output.contains ("pairing           connected"));
}

TEST (ChainTool, ReadsAWavFileWrittenByTheTest)
{
    // A file at 44100 Hz with no --rate given, so the report's sampleRate can only come from the
    // file.
    const auto wav = juce::File (tavlin::test::temporaryHome()).getChildFile ("input-44k.wav");
    {
        // Two seconds of stereo noise in ±0.15, seeded with 9 so every run writes the same file.
        juce::AudioBuffer<float> audio (2, 44100 * 2);
        juce::Random random (9);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, 0.3f * (random.nextFloat() - 0.5f));

        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav), 44100.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    const auto run = runChainTool ({ "--input", wav.getFullPathName(), "--plugin", nodelay, "--set", "delay=333",
                                     "--duration", "1", "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    const auto report = run.json();
    EXPECT_EQ ((double) report["sampleRate"], 44100.0);
    EXPECT_EQ ((int) latencyOf (report, "measured"), 333);
    EXPECT_EQ (report["nullDepthDb"].toString(), "exact");
}

//==============================================================================
// The shipped binaries, hosted twice as pre and post around the chain.

struct ShippedCase
{
    // Gives the instantiated test its name.
    const char* name;
    // "vst3" loads the built bundle by path; any other value hosts the LV2 by URI, with a HOME
    // whose ~/.lv2 holds the built bundle.
    const char* format;
    juce::StringArray chain;
    // When measures is false these are also passed as --tavlin-latency and --tavlin-latency-right.
    // In every case the report's applied latencies must equal them.
    int left, right; // the latencies the post instance's state document holds
    // true: that channel's null must be exact. false: its null depth must stay above -10 dB.
    bool nullsLeft, nullsRight;
    bool measures = false; // the post finds left and right with "Latency Correction" instead
    // Also checked against the report's sampleRate.
    int rate = 48000;
};

class ShippedBinary : public testing::TestWithParam<ShippedCase>
{
};

TEST_P (ShippedBinary, PairsInOneHostAndMeasuresOrFollowsItsStateDocument)
{
    const auto c = GetParam();
    const auto isVst3 = juce::String (c.format) == "vst3";
    const auto binary = isVst3 ? builtVst3Bundle().getFullPathName() : juce::String ("urn:orlo-audio:tavlin");
    // Only the LV2 case needs another HOME. An empty string makes runChainTool add no HOME=
    // prefix.
    const auto home = isVst3 ? juce::String() : homeWithBuiltLv2Bundle().getFullPathName();

    juce::StringArray arguments { "--tavlin", binary, "--rate", juce::String (c.rate), "--duration", "1", "--json" };
    // Measuring cases pass no latencies. The tool must then report latencyCorrection on and apply
    // what it found.
    if (! c.measures)
        arguments.addArray ({ "--tavlin-latency", juce::String (c.left), "--tavlin-latency-right", juce::String (c.right) });
    // The chain under test goes after the Tavlin options.
    arguments.addArray (c.chain);

    const auto run = runChainTool (arguments, home);
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto report = run.json();
    EXPECT_EQ ((int) report["sampleRate"], c.rate);
    EXPECT_EQ ((bool) report["latencyCorrection"], c.measures);
    EXPECT_EQ ((int) report["appliedLatency"], c.left);
    EXPECT_EQ ((int) report["appliedLatencyRight"], c.right);

    // An exact null is checked as a string; otherwise the depth is read as decibels and must be
    // shallower than -10 dB.
    const auto expectNull = [] (const juce::var& null, bool nulls, const char* channel)
    {
        if (nulls)
            EXPECT_EQ (null.toString(), "exact") << channel;
        else
            EXPECT_GT ((double) null, -10.0) << channel << ": a wrong latency must not null";
    };
    expectNull (report["nullDepthLeftDb"], c.nullsLeft, "left");
    expectNull (report["nullDepthRightDb"], c.nullsRight, "right");
    // The overall null is exact only when both channels are.
    EXPECT_EQ (report["nullDepthDb"].toString() == "exact", c.nullsLeft && c.nullsRight);
}

// Both channels delayed by 1000 samples.
const juce::StringArray delay1000 { "--plugin", nodelay, "--set", "delay=1000" };

/** Two delay compensators in one, each channel delayed by its own. */
juce::StringArray compensator (int left, int right)
{
    // Each channel's delay is set in samples on its own, so left and right can differ.
    return { "--plugin", "http://lsp-plug.in/plugins/lv2/comp_delay_x2_stereo", "--set", "mode_l=Samples", "--set", "mode_r=Samples",
             "--set", "samp_l=" + juce::String (left), "--set", "samp_r=" + juce::String (right) };
}

// 9 s at 48 kHz from two delays, as one does not reach that far.
const juce::StringArray nineSeconds { "--plugin", nodelay, "--set", "delay=192000", "--plugin", "http://gareus.org/oss/lv2/nodelay#mega", "--set", "delay=240000" };

// 4.2 s at 96 kHz: beyond the 4 s burst, so only a long search finds it.
const juce::StringArray fourPointTwoSecondsAt96k { "--plugin", nodelay, "--set", "delay=192000", "--plugin", "http://gareus.org/oss/lv2/nodelay#mega", "--set", "delay=211200" };

// nineSeconds sums 192000 and 240000 samples to 432000, which is 9 s at 48 kHz.
// fourPointTwoSecondsAt96k sums 192000 and 211200 to 403200, which is 4.2 s at 96 kHz. The
// wrong-latency cases are off by one sample either way. lv2RightWrong gives 700 for a right
// channel delayed by 1000, so only the left nulls. The eight-field cases leave measures false.
INSTANTIATE_TEST_SUITE_P (
    Formats, ShippedBinary,
    testing::Values (ShippedCase { "vst3Delay", "vst3", delay1000, 1000, 1000, true, true },
                     ShippedCase { "vst3WrongLatency", "vst3", delay1000, 1001, 1001, false, false },
                     ShippedCase { "lv2Delay", "lv2", delay1000, 1000, 1000, true, true },
                     ShippedCase { "lv2WrongLatency", "lv2", delay1000, 999, 999, false, false },
                     ShippedCase { "vst3ChannelsDiffer", "vst3", compensator (700, 1000), 700, 1000, true, true },
                     ShippedCase { "lv2ChannelsDiffer", "lv2", compensator (0, 300), 0, 300, true, true },
                     ShippedCase { "lv2RightWrong", "lv2", compensator (700, 1000), 700, 700, true, false },
                     ShippedCase { "vst3NineSeconds", "vst3", nineSeconds, 432000, 432000, true, true },
                     ShippedCase { "lv2NineSeconds", "lv2", nineSeconds, 432000, 432000, true, true },
                     ShippedCase { "vst3MeasuresChannelsDiffer", "vst3", compensator (700, 1000), 700, 1000, true, true, true },
                     ShippedCase { "lv2MeasuresChannelsDiffer", "lv2", compensator (300, 0), 300, 0, true, true, true },
                     ShippedCase { "vst3MeasuresNineSeconds", "vst3", nineSeconds, 432000, 432000, true, true, true },
                     ShippedCase { "lv2MeasuresNineSeconds", "lv2", nineSeconds, 432000, 432000, true, true, true },
                     ShippedCase { "vst3MeasuresFourSecondsAt96k", "vst3", fourPointTwoSecondsAt96k, 403200, 403200, true, true, true, 96000 },
                     ShippedCase { "lv2MeasuresFourSecondsAt96k", "lv2", fourPointTwoSecondsAt96k, 403200, 403200, true, true, true, 96000 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct BadInput
{
    const char* name;
    // The tool's command line, with $TMP and $CORPUS substituted before the run.
    std::vector<const char*> arguments;
    // The codes expected here are 2 for option errors, 3 for plug-in and parameter errors, and 4
    // for input and output file errors.
    int exitCode;
    // A substring that standard error must contain.
    const char* message;
};

class ChainToolBadInput : public testing::TestWithParam<BadInput>
{
};

// Writes 400 samples of mono 16-bit silence at the given rate.
void writeSilentWave (const juce::File& file, double rate)
{
    // The file is deleted first because a FileOutputStream opened on an existing file writes after
    // its old contents.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    juce::AudioBuffer<float> silence (1, 400);
    silence.clear();
    writer->writeFromAudioSampleBuffer (silence, 0, 400);
}

TEST_P (ChainToolBadInput, EndsWithAClearMessageAndExitCode)
{
    const auto& c = GetParam();
    const juce::File folder (tavlin::test::temporaryHome());
    // Fixtures that the $TMP cases point at: a text file named .wav, a folder named .wav, a FIFO
    // and a 4000 Hz wave. They are made again for every case.
    folder.getChildFile ("not-audio.wav").replaceWithText ("just some text\n");
    folder.getChildFile ("folder.wav").createDirectory();
    ::mkfifo (folder.getChildFile ("fifo.wav").getFullPathName().toRawUTF8(), 0600);
    writeSilentWave (folder.getChildFile ("low-rate.wav"), 4000.0);

    juce::StringArray arguments;
    for (const auto* a : c.arguments)
        arguments.add (juce::String (a).replace ("$TMP", tavlin::test::temporaryHome()).replace ("$CORPUS", WAVE_FUZZ_CORPUS));

    const auto run = runChainTool (arguments);
    EXPECT_EQ (run.exitCode, c.exitCode) << run.errors;
    EXPECT_TRUE (run.errors.contains (c.message)) << run.errors.toStdString();
    // Every failure here must leave standard output empty.
    EXPECT_TRUE (run.output.isEmpty());
}

// blockZero and blockTooLong sit on each side of the range 1 to 131072. longExponent must still
// give the --channels range message even though its number far exceeds any int. The fuzz corpus
// files must each fail with a message rather than run on.
INSTANTIATE_TEST_SUITE_P (
    Cases, ChainToolBadInput,
    testing::Values (
        BadInput { "unknownOption", { "--frobnicate" }, 2, "unknown option \"--frobnicate\"" },
        BadInput { "unknownUri", { "--plugin", "http://example.invalid/no-such-plugin" }, 3, "unknown LV2 plug-in URI" },
        BadInput { "missingVst3", { "--plugin", "/nonexistent/Thing.vst3" }, 3, "no VST3 bundle at /nonexistent/Thing.vst3" },
        BadInput { "stereoPluginOnMono", { "--channels", "1", "--plugin", "http://gareus.org/oss/lv2/dpl#stereo" }, 3,
                   "cannot use http://gareus.org/oss/lv2/dpl#stereo on 1 channel(s)" },
        BadInput { "unknownParameter", { "--plugin", nodelay, "--set", "feedback=1" }, 3, "unknown parameter \"feedback\"" },
        BadInput { "valueOutOfRange", { "--plugin", nodelay, "--set", "delay=500000" }, 3, "is out of range 0 to 192000" },
        BadInput { "notANumber", { "--plugin", nodelay, "--set", "delay=long" }, 3, "\"long\" is not a number" },
        BadInput { "setWithoutPlugin", { "--set", "delay=1" }, 2, "--set must follow the --plugin" },
        BadInput { "missingWav", { "--input", "$TMP/none.wav" }, 4, "no such file" },
        BadInput { "notAudio", { "--input", "$TMP/not-audio.wav" }, 4, "not an audio file" },
        // Files of the wave fuzzer's corpus that ran for minutes or took gigabytes.
        BadInput { "cueCountBeyondChunk", { "--input", "$CORPUS/cue-count-beyond-chunk.wav" }, 4, "not an audio file" },
        BadInput { "ixmlInstructionLoop", { "--input", "$CORPUS/ixml-instruction-loop.wav" }, 4, "not an audio file" },
        BadInput { "bogusChannelCount", { "--input", "$CORPUS/many-channels.wav" }, 4, "more than 64 channels" },
        // open() on a FIFO waits for a writer for ever.
        BadInput { "fifo", { "--input", "$TMP/fifo.wav" }, 4, "not a regular file" },
        BadInput { "folder", { "--input", "$TMP/folder.wav" }, 4, "not a regular file" },
        BadInput { "rateBelowTheTools", { "--input", "$TMP/low-rate.wav" }, 4, "is at 4000 Hz" },
        BadInput { "rateTooLow", { "--rate", "1000" }, 2, "--rate must be between 8000 and 384000" },
        BadInput { "blockZero", { "--block", "0" }, 2, "--block must be between 1 and 131072" },
        BadInput { "blockTooLong", { "--block", "131073" }, 2, "--block must be between 1 and 131072" },
        BadInput { "blockNotWhole", { "--block", "12.5" }, 2, "--block expects a whole number" },
        BadInput { "longExponent", { "--channels", "33333333333333333333E333333333333" }, 2, "--channels must be between 1 and 2" },
        BadInput { "unknownAnalysis", { "--analysis", "wobble" }, 2, "--analysis must be spectrum, response, scope or dynamics" },
        BadInput { "fftSizeNotPowerOfTwo", { "--analysis", "response", "--fft-size", "1000" }, 2, "--fft-size must be a power of two" },
        BadInput { "fftSizeTooLarge", { "--analysis", "response", "--fft-size", "65536" }, 2, "--fft-size must be between 256 and 32768" },
        BadInput { "csvWithoutAnalysis", { "--csv", "out.csv" }, 2, "--fft-size and --csv belong to an --analysis run" },
        BadInput { "unwritableCsv", { "--analysis", "spectrum", "--duration", "0.5", "--csv", "/nonexistent/dir/out.csv" }, 4,
                   "cannot write /nonexistent/dir/out.csv" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
