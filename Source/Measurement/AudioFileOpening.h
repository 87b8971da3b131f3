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
