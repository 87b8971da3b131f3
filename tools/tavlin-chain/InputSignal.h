#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

/** The signal fed into the pre instance: a looped audio file or a generated test signal. */
class InputSignal
{
public:
    virtual ~InputSignal() = default;

    /** Writes the next numFrames frames into numChannels channels. */
    virtual void fill (float* const* channels, int numChannels, int numFrames) = 0;
    virtual juce::String describe() const = 0;

    /** Uniform white noise, peak 0.25 (about -17 dBFS RMS). */
    static std::unique_ptr<InputSignal> noise();

    /** Tones with harmonics, a little noise and level steps every half second, like a mix. */
    static std::unique_ptr<InputSignal> music (double sampleRate);

    /** The sample rates the tool runs at; a file's rate becomes the run's. */
    static constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0;
    static constexpr int64_t defaultMaxFrames = (int64_t) 48000 * 60 * 30;

    /** Opens a file as the plug-in's generator does and reads it whole; throws ChainError
        (input) when it cannot be used. */
    static std::unique_ptr<InputSignal> file (const juce::File& file, double& sampleRateOut, int64_t maxFrames = defaultMaxFrames);
};
