/*
 * Builds the signal fed into the pre instance: seeded white noise, a synthetic mix of tones with
 * stepped levels, or an audio file read whole into memory and looped. Each generator keeps its own
 * position between fill calls, so successive blocks continue one stream. The file factory also
 * hands back the file's sample rate, which becomes the run's rate. Every problem with the file
 * throws ChainError with the input code.
 */
#include "InputSignal.h"

#include "ChainError.h"
#include "Measurement/AudioFileOpening.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Each sample is drawn on its own, so the channels are uncorrelated; values span -0.25 to 0.25.
class NoiseSignal final : public InputSignal
{
public:
    void fill (float* const* channels, int numChannels, int numFrames) override
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numFrames; ++i)
                channels[ch][i] = 0.25f * (2.0f * random.nextFloat() - 1.0f);
    }

    juce::String describe() const override { return "white noise"; }

private:
    // A fixed seed gives every run the same noise sequence, so repeated runs see identical input.
    juce::Random random { 20261212 };
};

class MusicSignal final : public InputSignal
{
public:
    explicit MusicSignal (double rate) : sampleRate (rate) {}

    void fill (float* const* channels, int numChannels, int numFrames) override
    {
        static constexpr double tones[] = { 110.0, 164.8, 220.0, 329.6, 440.0, 1244.5, 3100.0 };
        const auto twoPi = juce::MathConstants<double>::twoPi;

        // frame keeps counting across calls, so each tone keeps its phase from one block to the
        // next.
        for (int i = 0; i < numFrames; ++i, ++frame)
        {
            // Level steps every half second, between about -20 and -6 dBFS.
            if (frame % (int64_t) (0.5 * sampleRate) == 0)
                level = 0.1f + 0.4f * random.nextFloat();

            double sum = 0.0;
            // Tone k gets a phase offset of k radians and an amplitude of 1/(k+2), so the first
            // tone is at 1/2 and the seventh at 1/8, before the 0.5 and level factors.
            for (size_t k = 0; k < std::size (tones); ++k)
                sum += std::sin (twoPi * tones[k] * (double) frame / sampleRate + (double) k) / (double) (k + 2);

            const auto noise = 0.02f * (2.0f * random.nextFloat() - 1.0f);
            const auto value = level * (float) (0.5 * sum) + noise;

            // Channel 0 gets the mix; every other channel gets 0.8 of it plus another half of the
            // same noise, so the channels are correlated but not identical.
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = ch == 0 ? value : 0.8f * value + 0.5f * noise;
        }
    }

    juce::String describe() const override { return "music-like test signal"; }

private:
    double sampleRate;
    int64_t frame = 0;
    float level = 0.3f;
    juce::Random random { 7 };
};

class FileSignal final : public InputSignal
{
public:
    FileSignal (juce::AudioBuffer<float>&& contents, const juce::String& name)
        : audio (std::move (contents)), fileName (name)
    {
    }

    void fill (float* const* channels, int numChannels, int numFrames) override
    {
        for (int i = 0; i < numFrames; ++i)
        {
            // Clamping the channel index copies a mono file's only channel to every output
            // channel.
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = audio.getSample (juce::jmin (ch, audio.getNumChannels() - 1), position);
            // The position advances once per frame, after all channels, and wraps to 0 at the end,
            // so the file loops without a gap.
            position = (position + 1) % audio.getNumSamples();
        }
    }

    juce::String describe() const override { return "file " + fileName; }

private:
    juce::AudioBuffer<float> audio;
    juce::String fileName;
    int position = 0;
};

// The input exit code marks failures that come from the given file rather than from the run.
[[noreturn]] void fail (const juce::String& message)
{
    throw ChainError (ChainError::input, message.toStdString());
}
} // namespace

std::unique_ptr<InputSignal> InputSignal::noise()
{
    return std::make_unique<NoiseSignal>();
}

std::unique_ptr<InputSignal> InputSignal::music (double sampleRate)
{
    return std::make_unique<MusicSignal> (sampleRate);
}

std::unique_ptr<InputSignal> InputSignal::file (const juce::File& file, double& sampleRateOut, int64_t maxFrames)
{
    const auto name = file.getFullPathName();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto opened = TestSignalFile::open (formats, file);

    if (opened.problem != TestSignalFile::none)
        fail ("cannot read " + name + ": " + opened.describeProblem());

    // Checked before any audio is read: the chain runs at the file's rate.
    auto& reader = *opened.reader;
    if (reader.sampleRate < minSampleRate || reader.sampleRate > maxSampleRate)
        fail (name + " is at " + juce::String (reader.sampleRate) + " Hz; this tool runs at " + juce::String (minSampleRate, 0)
              + " to " + juce::String (maxSampleRate, 0) + " Hz");
    if (reader.lengthInSamples > maxFrames)
        fail (name + " is longer than " + juce::String (maxFrames) + " frames (30 minutes at 48 kHz)");

    // At most two channels are kept and the whole file is read in one go, so the length check
    // above bounds the memory used.
    juce::AudioBuffer<float> audio ((int) juce::jmin (2u, reader.numChannels), (int) reader.lengthInSamples);
    if (! reader.read (&audio, 0, audio.getNumSamples(), 0, true, true))
        fail ("cannot read the audio of " + name);

    // The rate goes out only after the read succeeds, so a failed call leaves sampleRateOut
    // untouched.
    sampleRateOut = reader.sampleRate;
    return std::make_unique<FileSignal> (std::move (audio), file.getFileName());
}
