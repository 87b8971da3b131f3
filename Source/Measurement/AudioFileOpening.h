#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Opens a file the user picked as a test signal with the framework's readers, with the
    metadata chunks of a WAVE (RIFF or RF64) or AIFF file hidden from them: we play the audio and
    never use the metadata, and the framework's parsers of it fail on damaged files. A cue or
    sampler chunk can claim hundreds of millions of entries that the reader loops over; a bext,
    smpl, inst or cue chunk, and an AIFF INST chunk, is allocated at its claimed size (up to
    4 GB, used unchecked when that fails); an iXML or axml chunk goes to an XML parser that reads
    past text that is not UTF-8 and loops forever on a processing instruction followed by text.
    Hidden, they read as "JUNK" chunks, which the readers skip. Other formats are opened as they
    are. Null when no reader takes the file. */
std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file);

/** A test-signal file opened the one way the plug-in's generator, its file check and
    tavlin-chain all use: regular files only (open() on a FIFO or a device can block for ever,
    on a thread that others share), metadata hidden as openAudioFile() does, and a rate and a
    channel count that a real recording has, checked before any audio is read: a damaged header
    can claim tens of thousands of channels or an absurd rate, and reading such a file would
    take minutes and gigabytes. Not the audio thread. */
struct TestSignalFile
{
    static constexpr double minSampleRate = 1000.0, maxSampleRate = 768000.0;
    static constexpr unsigned int maxChannels = 64;

    enum Problem
    {
        none,
        missing,
        notRegular, // a directory, FIFO, device or socket
        notAudio,
        unusable // no audio, or a rate or channel count outside the limits
    };

    std::unique_ptr<juce::AudioFormatReader> reader; // null unless problem is none
    Problem problem = missing;

    static TestSignalFile open (juce::AudioFormatManager& formats, const juce::File& file);

    /** What is wrong, for a message that begins with the file's name; empty for none. */
    juce::String describeProblem() const;
};
