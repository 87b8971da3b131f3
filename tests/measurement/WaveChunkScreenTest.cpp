// A damaged chunk table must be refused before the framework's reader loops over the counts it
// claims, allocates the sizes it claims or parses text that is not UTF-8; ordinary files, with or
// without metadata, still load.

#include "Measurement/WaveChunkScreen.h"
#include "Measurement/WaveFileLoader.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace
{
juce::File writeBytes (const juce::String& name, const void* data, size_t size)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}

juce::File writeWave (const juce::String& name, const juce::StringPairArray& metadata)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, metadata, 0));
    juce::AudioBuffer<float> tone (1, 4800);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    return file;
}
} // namespace

// A RIFF/WAVE header followed by one chunk that claims `claimedSize` bytes and holds `body`.
std::vector<unsigned char> waveWithChunk (const char* id, juce::uint32 claimedSize, std::vector<unsigned char> body)
{
    std::vector<unsigned char> bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' };
    for (int i = 0; i < 4; ++i)
        bytes.push_back ((unsigned char) id[i]);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((unsigned char) (claimedSize >> shift));
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST (WaveChunkScreen, RefusesChunksClaimingMoreThanTheyHold)
{
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        // Found by fuzzing: 268 million cue points in 43 bytes kept the reader busy for minutes.
        { "cue count", { 0x52, 0x49, 0x46, 0x46, 0xa4, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x63, 0x75, 0x65,
                         0x20, 0x66, 0x6d, 0x74, 0x2b, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x9d, 0x06, 0x55, 0x2f, 0x00, 0x10, 0x9c, 0x63, 0x00, 0x00, 0x2d, 0x09 } },
        // The reader would allocate the claimed 4 GB for each of these.
        { "bext size", waveWithChunk ("bext", 0xfffffff0u, std::vector<unsigned char> (16, 'x')) },
        { "inst size", waveWithChunk ("inst", 0xfffffff0u, { 60, 0, 0, 0, 127, 0, 127 }) },
        { "smpl size", waveWithChunk ("smpl", 0xfffffff0u, std::vector<unsigned char> (36, 0)) },
        // Found by fuzzing: the XML parser read past the end of this text.
        { "iXML not UTF-8", waveWithChunk ("iXML", 8, { '<', 'a', ' ', 0xf5, 0xfd, 0xeb, 0xeb, '>' }) },
        { "axml not UTF-8", waveWithChunk ("axml", 4, { '<', 0xeb, 0x97, 0 }) },
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        const auto file = writeBytes ("tavlin-damaged-chunk.wav", c.bytes.data(), c.bytes.size());
        EXPECT_FALSE (waveChunksAreConsistent (file)) << c.what;
        EXPECT_EQ (WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512), nullptr) << c.what;
        file.deleteFile();
    }
}

TEST (WaveChunkScreen, KeepsOrdinaryFilesWithAndWithoutMetadata)
{
    juce::StringPairArray cues;
    cues.set ("NumCuePoints", "1");
    cues.set ("Cue0Identifier", "1");
    cues.set ("Cue0Offset", "100");
    cues.set ("Cue0Order", "0");
    cues.set ("Cue0ChunkID", "1635017060");
    cues.set ("Cue0ChunkStart", "0");
    cues.set ("Cue0BlockStart", "0");

    // Written as an iXML chunk, and as an INFO entry.
    juce::StringPairArray isrc;
    isrc.set (juce::WavAudioFormat::internationalStandardRecordingCode, "AA6Q72000047");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& metadata : { juce::StringPairArray(), cues, isrc })
    {
        const auto file = writeWave ("tavlin-ordinary.wav", metadata);
        EXPECT_TRUE (waveChunksAreConsistent (file));
        const auto wave = WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512);
        ASSERT_NE (wave, nullptr);
        EXPECT_EQ (wave->length, 4800);
        file.deleteFile();
    }

    const char text[] = "not a RIFF file";
    const auto other = writeBytes ("tavlin-other.wav", text, sizeof (text));
    EXPECT_TRUE (waveChunksAreConsistent (other)) << "other formats are judged by their own readers";
    other.deleteFile();
}
