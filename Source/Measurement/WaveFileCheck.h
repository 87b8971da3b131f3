#pragma once

#include <juce_core/juce_core.h>

/** Whether a file the user picked can become the generator's wave file, checked before the
    settings change so that a refused file leaves the previous choice in place. Opens the file
    and reads its header: message thread, never the audio thread. */
struct WaveFileCheck
{
    static constexpr double maxLengthSeconds = 10.0;

    enum Outcome
    {
        accepted,
        missing,
        pathTooLong, // does not fit the settings' fixed file-name field
        notAudio,
        unsupported, // readable, but the generator's loader refuses it (channels, rate, empty)
        tooLong
    };

    Outcome outcome = missing;
    double lengthSeconds = 0.0;

    static WaveFileCheck check (const juce::File& file);

    /** What the window tells the user; empty when accepted. */
    juce::String getMessage() const;
};
