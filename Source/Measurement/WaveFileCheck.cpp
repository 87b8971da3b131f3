/*
 * Decides whether a chosen file can serve as the generator's wave file. It checks, in turn,
 * existence, whether the path fits the settings' name field, whether the file opens as usable
 * audio, and its length. getMessage turns the outcome into the text shown to the user.
 */
#include "WaveFileCheck.h"

#include "AudioFileOpening.h"

#include "Parameters/SignalGeneratorParameter.h"

#include <juce_audio_formats/juce_audio_formats.h>

WaveFileCheck WaveFileCheck::check (const juce::File& file)
{
    if (! file.existsAsFile())
        return { missing };

    // A cut name would point at another file, or at none.
    if (file.getFullPathName().getNumBytesAsUTF8() > (size_t) SignalGeneratorParameter::filenameCapacity - 1)
        return { pathTooLong };

    // A local manager is enough, since this runs off the audio thread and the file is opened once.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto opened = TestSignalFile::open (formats, file);

    // Several opening problems map to one outcome; notRegular and notAudio give the same message.
    switch (opened.problem)
    {
        case TestSignalFile::none:
            break;
        case TestSignalFile::missing:
            return { missing };
        case TestSignalFile::notRegular:
        case TestSignalFile::notAudio:
            return { notAudio };
        case TestSignalFile::unusable:
            return { unsupported };
    }

    const auto& reader = opened.reader;
    const auto rate = reader->sampleRate;
    const auto seconds = (double) reader->lengthInSamples / rate;
    // The length is also returned with tooLong.
    return { seconds > maxLengthSeconds ? tooLong : accepted, seconds };
}

juce::String WaveFileCheck::getMessage() const
{
    switch (outcome)
    {
        case accepted:
            return {};
        case missing:
            return "Cannot load the file as it does not exist.";
        case pathTooLong:
            return "Cannot load the file as its path is too long. Maximum path length is "
                   + juce::String (SignalGeneratorParameter::filenameCapacity - 1) + " bytes";
        case notAudio:
            return "Cannot load the file as it is not a readable audio file.";
        case unsupported:
            return "Cannot load the file as its audio format is not supported (empty, too many channels or an unusual sample rate).";
        case tooLong:
            return "Cannot load the file as it is too long. Maximum loadable audio length is 10 sec";
    }

    // Reached only for a value outside the enum.
    return {};
}
