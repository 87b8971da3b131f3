/*
 * Drives SignalGenerator by setting fields of a shared SignalGeneratorParameter, switching the
 * signal type, and running samples through processBlock in fixed blocks gathered into one buffer.
 * Wave-file cases write stereo ramp files into a temporary folder that the fixture removes
 * afterwards. The ramp never reaches zero, so playback and silence can be told apart sample by
 * sample. swtichSignalBlocking is used where a switch must be done before playing. swtichSignal
 * with waitFor covers background loads, which the next processBlock takes. Later tests check that
 * audio-thread calls allocate nothing and that ChirpGenerator sweeps and wraps.
 */
#include "WaitFor.h"
#include "AllocationCounter.h"

#include "Measurement/ChirpGenerator.h"
#include "Measurement/SignalGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
using tavlin::test::waitFor;

/** A ramp that is never zero: left rises from 0.2 to 0.8, right is its negative. */
float rampSample (int channel, int index, int length)
{
    // Index 0 gives 0.2 and the last index just under 0.8, so the value depends only on the
    // fraction of the file reached.
    const auto v = 0.2f + 0.6f * (float) index / (float) length;
    return channel == 0 ? v : -v;
}
} // namespace

class SignalGeneratorTest : public testing::Test
{
protected:
    SignalGeneratorTest()
    {
        // createTempFile only picks an unused name; createDirectory makes it a folder, which the
        // destructor deletes with every file written into it.
        folder = juce::File::createTempFile ("generator");
        folder.createDirectory();
    }

    ~SignalGeneratorTest() override { folder.deleteRecursively(); }

    // The block size is kept so that play uses the same size the generator was prepared with.
    void prepare (double rate, int block)
    {
        sampleRate = rate;
        blockSize = block;
        generator.prepareToPlay (rate, block);
    }

    /** Runs `numSamples` through the generator in blocks, on `channels` channels. */
    juce::AudioBuffer<float> play (int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, numSamples);
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;

        // The last block is shorter when numSamples is not a multiple of blockSize: 30 samples in
        // blocks of 7 run as 7, 7, 7, 7 and 2.
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            const auto n = std::min (blockSize, numSamples - pos);
            // Resizing without reallocation keeps the storage. Clearing matters because an unknown
            // signal type leaves its input untouched.
            block.setSize (channels, n, false, false, true);
            block.clear();
            generator.processBlock (block, midi);

            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, pos, block, ch, 0, n);
        }

        return out;
    }

    /** A stereo 32-bit float wave file of the ramp, `seconds` long; negate flips the sign. */
    juce::File writeRampFile (const juce::String& name, double rate, double seconds, bool negate = false)
    {
        const auto file = folder.getChildFile (name);
        const auto length = (int) (rate * seconds);
        juce::AudioBuffer<float> content (2, length);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                content.setSample (ch, i, (negate ? -1.0f : 1.0f) * rampSample (ch, i, length));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (content, 0, length);
        return file;
    }

    juce::File folder;
    SignalGeneratorParameter parameter;
    // Declared after parameter so it is built after it; tests change parameter's fields later and
    // the output follows them.
    SignalGenerator generator { parameter };
    double sampleRate = 44100.0;
    int blockSize = 512;
};

//==============================================================================
TEST_F (SignalGeneratorTest, SineStartsAtZeroPhaseAndRunsAcrossBlocks)
{
    // Blocks of 7 split the 30 samples over five calls, so a sine whose phase restarted each block
    // would show.
    prepare (48000.0, 7);
    parameter.frequency = 1000.0;
    parameter.level = 0.5;
    generator.swtichSignalBlocking (SignalSine, juce::String());

    const auto out = play (30);
    EXPECT_NEAR (out.getSample (0, 0), 0.0f, 1.0e-6f);
    // 0.5·sin(2π·1000/48000) = 0.5·sin(0.1309) ≈ 0.0653; the next sample is 0.5·sin(0.2618) ≈
    // 0.1294.
    EXPECT_NEAR (out.getSample (0, 1), 0.0653f, 5.0e-5f);
    EXPECT_NEAR (out.getSample (0, 2), 0.1294f, 5.0e-5f);

    for (int i = 0; i < 30; ++i)
    {
        const auto expected = (float) (0.5 * std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
        ASSERT_NEAR (out.getSample (0, i), expected, 1.0e-5f) << "sample " << i;
        ASSERT_EQ (out.getSample (1, i), out.getSample (0, i));
    }
}

TEST_F (SignalGeneratorTest, ImpulseTrainPlacesOneImpulsePerIntervalFromTheSwitch)
{
    prepare (44100.0, 300);
    parameter.level = 0.5;
    // Exactly 1024 samples at 44.1 kHz; 300-sample blocks do not divide it, so impulses fall
    // inside blocks.
    parameter.repeatIntervalSec = 1024.0 / 44100.0;

    generator.swtichSignalBlocking (SignalSine, juce::String());
    play (1000);
    // The train counts from this switch, not from the 1000 samples of sine played before it.
    generator.swtichSignalBlocking (SignalImpulseTrain, juce::String());

    const auto out = play (5000);

    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (out.getSample (0, i), i % 1024 == 0 ? 0.5f : 0.0f) << "sample " << i;

    // A counter reset restarts the train at the next block.
    generator.setRepeatIntervalSec (1024.0 / 44100.0, true);
    // Without the reset, the next sample would lie 5000 mod 1024 = 904 samples into an interval
    // and be silent.
    EXPECT_EQ (play (1).getSample (0, 0), 0.5f);
}

TEST_F (SignalGeneratorTest, TwoStepSineScalesItsStepsWithTheInterval)
{
    prepare (48000.0, 512);
    parameter.frequency = 1000.0;
    parameter.level = 0.8;
    generator.setRepeatIntervalSec (3.0, false);
    generator.swtichSignalBlocking (SignalTwoStepSine, juce::String());

    const auto out = play (4 * 48000);
    // Full level, half level, silence, and then the next three-second interval starts again at
    // full level.
    const double expectedPeaks[] = { 0.8, 0.4, 0.0, 0.8 };

    for (int second = 0; second < 4; ++second)
    {
        const auto peak = out.getMagnitude (0, second * 48000, 48000);
        EXPECT_NEAR (peak, expectedPeaks[second], 1.0e-4) << "second " << second;
    }

    // The steps change exactly at the second: one 1 kHz period on each side of the edge.
    EXPECT_NEAR (out.getMagnitude (0, 48000 - 48, 48), 0.8f, 1.0e-4f);
    EXPECT_NEAR (out.getMagnitude (0, 48000, 48), 0.4f, 1.0e-4f);
}

TEST_F (SignalGeneratorTest, WhiteNoiseStaysWithinLevelAndIsTheSameOnAllChannels)
{
    prepare (44100.0, 512);
    parameter.level = 0.25;
    generator.swtichSignalBlocking (SignalWhiteNoise, juce::String());

    const auto out = play (20 * 512);
    EXPECT_LE (out.getMagnitude (0, 0, out.getNumSamples()), 0.25f);

    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i));

    // Uniform noise within ±0.25 has an RMS of 0.25/√3 ≈ 0.144; the test expects that
    // distribution.
    EXPECT_NEAR (out.getRMSLevel (0, 0, out.getNumSamples()), 0.25 / std::sqrt (3.0), 0.01);
}

TEST_F (SignalGeneratorTest, OffSilencesAndAnUnknownTypeLeavesTheInput)
{
    prepare (44100.0, 64);
    juce::MidiBuffer midi;

    const struct
    {
        int type;
        float expected;
    } cases[] = { { SignalOff, 0.0f }, { 7, 0.3f } };

    for (const auto& c : cases)
    {
        // Set on the parameter directly, without any switch call.
        parameter.sgType = c.type;
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        block.applyGain (0.0f);

        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.3f, 64);

        generator.processBlock (block, midi);
        // This overload measures all channels; the next line checks channel 1 alone.
        EXPECT_EQ (block.getMagnitude (0, 64), c.expected) << "type " << c.type;
        EXPECT_EQ (block.getMagnitude (1, 0, 64), c.expected) << "type " << c.type;
    }
}

//==============================================================================
struct WavePlaybackCase
{
    const char* name;
    double fileRate;
    double outputRate;
    double repeatSeconds;
};

class WaveFilePlayback : public SignalGeneratorTest,
                         public testing::WithParamInterface<WavePlaybackCase>
{
};

TEST_P (WaveFilePlayback, PlaysTheFileOncePerIntervalThenSilence)
{
    const auto c = GetParam();
    prepare (c.outputRate, 512);
    parameter.level = 0.5;
    generator.setRepeatIntervalSec (c.repeatSeconds, false);

    // One second at fileRate; under ResampledTo48k its 44100 samples play as 48000.
    const auto file = writeRampFile ("one-second.wav", c.fileRate, 1.0);
    generator.swtichSignalBlocking (SignalWaveFile, file.getFullPathName());

    const auto total = (int) (6.0 * c.outputRate);
    const auto out = play (total);
    // A 3 s interval at 48 kHz gives a period of 144000 samples: the first 48000 play the file and
    // the rest must be silent. A 0.5 s interval gives 24000, so the file is cut and restarted with
    // no silence.
    const auto period = (int) std::lround (c.repeatSeconds * c.outputRate);
    const auto fileLength = (int) (1.0 * c.outputRate);   // the file's length at the output rate
    const auto exact = c.fileRate == c.outputRate;

    for (int i = 0; i < total; ++i)
    {
        const auto position = i % period;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto sample = out.getSample (ch, i);

            if (position >= fileLength)
            {
                ASSERT_EQ (sample, 0.0f) << "silence expected at " << i;
            }
            else if (exact)
            {
                // Equal rates must reproduce each sample exactly, scaled by the 0.5 level.
                ASSERT_EQ (sample, 0.5f * rampSample (ch, position, fileLength)) << "at " << i;
            }
            else if (position >= 16 && position < fileLength - 16)   // away from the resampler's edges
            {
                // The ramp is evaluated at the output position over the output length, which works
                // because its value depends only on the fraction of the file played.
                ASSERT_NEAR (sample, 0.5f * rampSample (ch, position, fileLength), 2.0e-3f) << "at " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Intervals, WaveFilePlayback,
                          testing::Values (WavePlaybackCase { "RepeatEvery3s", 48000.0, 48000.0, 3.0 },
                                           WavePlaybackCase { "CutAtHalfASecond", 48000.0, 48000.0, 0.5 },
                                           WavePlaybackCase { "ResampledTo48k", 44100.0, 48000.0, 3.0 }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

//==============================================================================
// A file that cannot be used keeps the previous one playing, without a restart.
struct BadFileCase
{
    const char* name;
    bool writeGarbage;
    bool throughAudioThread;
    // Defaults to false so four-field cases omit it. With neither writeGarbage nor damagedHeader
    // set, bad.wav is never written, so the file is missing.
    bool damagedHeader = false;
};

// Found by fuzzing: a WAV header that claims 44032 channels at 707 Hz kept the loader busy for
// minutes.
void writeDamagedHeader (const juce::File& file)
{
    const unsigned char bytes[] = { 'R', 'I', 'F', 'F', 0xa4, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    0x10, 0, 0, 0, 0x01, 0, 0x00, 0xac, 0xc3, 0x02, 0, 0, 0x10, 0xb1, 0x02, 0,
                                    0x04, 0, 0x10, 0, 'd', 'a', 't', 'a', 0x80, 0, 0, 0x80, 0, 0, 0x76, 0x03 };
    file.replaceWithData (bytes, sizeof (bytes));
}

class BadWaveFile : public SignalGeneratorTest,
                    public testing::WithParamInterface<BadFileCase>
{
};

TEST_P (BadWaveFile, KeepsThePreviousFilePlaying)
{
    const auto c = GetParam();
    prepare (48000.0, 512);
    parameter.level = 1.0;
    parameter.repeatIntervalSec = 3.0;

    const auto good = writeRampFile ("good.wav", 48000.0, 1.0);
    generator.swtichSignalBlocking (SignalWaveFile, good.getFullPathName());
    // One block of the good file plays first, so the check below shows whether playback restarted.
    play (512);

    const auto bad = folder.getChildFile ("bad.wav");

    if (c.writeGarbage)
        bad.replaceWithText ("RIFF this is not a wave file at all");
    if (c.damagedHeader)
        writeDamagedHeader (bad);

    if (c.throughAudioThread)
    {
        // The count is read before the request, so waiting for it to grow shows the failed
        // background load has finished.
        const auto before = generator.getFinishedWaveLoads();
        generator.swtichSignal (SignalWaveFile, bad.getFullPathName().toRawUTF8());
        ASSERT_TRUE (waitFor ([&] { return generator.getFinishedWaveLoads() > before; }));
    }
    else
    {
        generator.swtichSignalBlocking (SignalWaveFile, bad.getFullPathName());
    }

    // A failed load must leave nothing queued for the audio thread.
    EXPECT_FALSE (generator.isWaveFileWaiting());
    const auto out = play (512);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (out.getSample (0, i), rampSample (0, 512 + i, 48000)) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P (Kinds, BadWaveFile,
                          testing::Values (BadFileCase { "MissingFromAudioThread", false, true },
                                           BadFileCase { "UnreadableFromAudioThread", true, true },
                                           BadFileCase { "MissingFromMessageThread", false, false },
                                           BadFileCase { "UnreadableFromMessageThread", true, false },
                                           BadFileCase { "DamagedHeaderFromAudioThread", false, true, true }),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });

TEST_F (SignalGeneratorTest, BackgroundLoadStartsWithTheNextBlock)
{
    prepare (48000.0, 256);
    parameter.level = 1.0;
    parameter.repeatIntervalSec = 3.0;

    const auto first = writeRampFile ("first.wav", 48000.0, 1.0);
    // Negated, so its samples differ from the first file's.
    const auto second = writeRampFile ("second.wav", 48000.0, 1.0, true);
    generator.swtichSignalBlocking (SignalWaveFile, first.getFullPathName());
    play (1000);

    const auto path = second.getFullPathName().toStdString();
    generator.swtichSignal (SignalWaveFile, path.c_str());
    // Waits until the loaded file is ready but not yet taken by a block.
    ASSERT_TRUE (waitFor ([&] { return generator.isWaveFileWaiting(); }));

    const auto out = play (256);
    EXPECT_FALSE (generator.isWaveFileWaiting());

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out.getSample (1, i), -rampSample (1, i, 48000)) << "the new file from its start, at " << i;
}

TEST_F (SignalGeneratorTest, AudioThreadCallsAllocateNothing)
{
    prepare (48000.0, 512);
    const auto first = writeRampFile ("first.wav", 48000.0, 0.1);
    const auto second = writeRampFile ("second.wav", 48000.0, 0.1, true);
    // Converted before any AllocationScope, so this string's allocation is not counted.
    const auto secondPath = second.getFullPathName().toStdString();
    generator.swtichSignalBlocking (SignalWaveFile, first.getFullPathName());

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    const auto processEach = [&] (SignalType type)
    {
        // Each scope covers a switch and the two blocks after it, so none of these may allocate or
        // free.
        AllocationScope scope;
        generator.swtichSignal (type, "");
        generator.processBlock (block, midi);
        generator.processBlock (block, midi);
        EXPECT_EQ (scope.allocations() + scope.releases(), 0) << "type " << type;
    };

    for (auto type : { SignalWaveFile, SignalOff, SignalSine, SignalImpulseTrain, SignalWhiteNoise, SignalTwoStepSine })
        processEach (type);

    {
        AllocationScope scope;
        generator.swtichSignal (SignalWaveFile, secondPath.c_str());
        EXPECT_EQ (scope.allocations() + scope.releases(), 0) << "asking for a file";
    }

    // The wait happens outside any scope; only the block that takes the file is measured.
    ASSERT_TRUE (waitFor ([&] { return generator.isWaveFileWaiting(); }));

    AllocationScope scope;
    generator.processBlock (block, midi);
    EXPECT_EQ (scope.allocations() + scope.releases(), 0) << "taking the new file and retiring the old";
    // The new file is 0.1 s, or 4800 samples, and negated, so its first sample is −0.2 times the
    // level.
    EXPECT_EQ (block.getSample (0, 0), -rampSample (0, 0, 4800) * (float) parameter.level);
}

//==============================================================================
TEST (ChirpGenerator, SweepsFromStartFrequencyAndWrapsAfterItsLength)
{
    ChirpGenerator chirp (1000.0f, 1000, 10.0f, 20.0f);
    std::vector<float> first, second;
    // Two calls of lengthSamples each; equal results show the sweep restarts at its length.
    chirp.gen (first, 1000);
    chirp.gen (second, 1000);

    ASSERT_EQ (first.size(), 1000u);
    EXPECT_EQ (first, second) << "starts again after lengthSamples";
    // At a 1000 Hz rate, a 10 Hz sine peaks after 25 samples.
    EXPECT_NEAR (first[25], 1.0f, 1.0e-3f) << "a quarter period of 10 Hz at the start";

    // Instantaneous frequency at the end is f1: the phase advances by 2 pi * 20 / 1000 per sample.
    EXPECT_NEAR (std::asin (first[999]) - std::asin (first[998]), 2.0 * M_PI * 20.0 / 1000.0, 2.0e-3);
}
