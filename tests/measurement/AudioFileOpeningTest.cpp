// Damaged metadata in a WAVE or AIFF file must neither stall nor crash the framework's reader, and must
// not keep the audio from playing; ordinary files load as they are.
#include "Measurement/AudioFileOpening.h"
#include "Measurement/WaveFileCheck.h"
#include "Measurement/WaveFileLoader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

void append (Bytes& bytes, const char* text, size_t length) { bytes.insert (bytes.end(), text, text + length); }

void appendWord (Bytes& bytes, juce::uint32 value, int numBytes = 4)
{
    for (int i = 0; i < numBytes; ++i)
        bytes.push_back ((unsigned char) (value >> (8 * i)));
}

void appendChunk (Bytes& bytes, const char* id, juce::uint32 claimedSize, const Bytes& body)
{
    append (bytes, id, 4);
    appendWord (bytes, claimedSize);
    bytes.insert (bytes.end(), body.begin(), body.end());
}

constexpr int numFrames = 480;

/** A 48 kHz mono 16-bit WAVE file of a ramp, with a metadata chunk before or after the audio. */
Bytes waveWithMetadata (const char* id, juce::uint32 claimedSize, const Bytes& body, bool afterAudio)
{
    Bytes format, audio, bytes;
    appendWord (format, 1, 2);     // PCM
    appendWord (format, 1, 2);     // channels
    appendWord (format, 48000);    // frames per second
    appendWord (format, 96000);    // bytes per second
    appendWord (format, 2, 2);     // bytes per frame
    appendWord (format, 16, 2);    // bits
    for (int i = 0; i < numFrames; ++i)
        appendWord (audio, (juce::uint32) (i * 64), 2);

    append (bytes, "RIFF", 4);
    appendWord (bytes, 0); // the size of the rest, set below
    append (bytes, "WAVE", 4);
    appendChunk (bytes, "fmt ", 16, format);
    if (! afterAudio)
        appendChunk (bytes, id, claimedSize, body);
    appendChunk (bytes, "data", (juce::uint32) audio.size(), audio);
    if (afterAudio)
        appendChunk (bytes, id, claimedSize, body);

    const auto rest = (juce::uint32) bytes.size() - 8;
    for (int i = 0; i < 4; ++i)
        bytes[4 + (size_t) i] = (unsigned char) (rest >> (8 * i));
    return bytes;
}

void appendBigEndian (Bytes& bytes, juce::uint32 value, int numBytes = 4)
{
    for (int i = numBytes - 1; i >= 0; --i)
        bytes.push_back ((unsigned char) (value >> (8 * i)));
}

/** The same ramp as a 48 kHz mono 16-bit AIFF file, with an INST chunk after the audio that
    claims 4 GB. */
Bytes aiffWithHugeInstrumentChunk()
{
    Bytes bytes;
    append (bytes, "FORM", 4);
    appendBigEndian (bytes, 0); // the size of the rest, set below
    append (bytes, "AIFF", 4);
    append (bytes, "COMM", 4);
    appendBigEndian (bytes, 18);
    appendBigEndian (bytes, 1, 2);
    appendBigEndian (bytes, numFrames);
    appendBigEndian (bytes, 16, 2);
    for (const auto b : { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 }) // 48000 as an 80-bit float
        bytes.push_back ((unsigned char) b);
    append (bytes, "SSND", 4);
    appendBigEndian (bytes, 8 + 2 * numFrames);
    appendBigEndian (bytes, 0);
    appendBigEndian (bytes, 0);
    for (int i = 0; i < numFrames; ++i)
        appendBigEndian (bytes, (juce::uint32) (i * 64), 2);
    append (bytes, "INST", 4);
    appendBigEndian (bytes, 0xfffffff0u);
    bytes.insert (bytes.end(), 20, 0);

    const auto rest = (juce::uint32) bytes.size() - 8;
    for (int i = 0; i < 4; ++i)
        bytes[4 + (size_t) i] = (unsigned char) (rest >> (8 * (3 - i)));
    return bytes;
}

juce::File writeBytes (const Bytes& bytes)
{
    // A name of its own: ctest runs the tests of this file in parallel processes.
    auto file = juce::File::createTempFile (".wav");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

struct DamageCase
{
    const char* what;
    Bytes bytes;
};

TEST (AudioFileOpening, PlaysTheAudioOfFilesWithDamagedMetadata)
{
    const Bytes cueCount { 0xff, 0xff, 0xff, 0x0f }; // 268 million cue points in 4 bytes
    const DamageCase cases[] = {
        { "cue count", waveWithMetadata ("cue ", 4, cueCount, false) },
        { "smpl loop count", waveWithMetadata ("smpl", 36, [] { Bytes b (36, 0); b[28] = b[29] = b[30] = 0xff; return b; }(), false) },
        // Allocated at the claimed 4 GB by the framework's reader.
        { "bext size", waveWithMetadata ("bext", 0xfffffff0u, Bytes (16, 'x'), true) },
        { "inst size", waveWithMetadata ("inst", 0xfffffff0u, { 60, 0, 0, 0, 127, 0, 127 }, true) },
        // Found by fuzzing: the XML parser reads past the end of this text...
        { "iXML not UTF-8", waveWithMetadata ("iXML", 8, { '<', 'a', ' ', 0xf5, 0xfd, 0xeb, 0xeb, '>' }, false) },
        { "axml not UTF-8", waveWithMetadata ("axml", 4, { '<', 0xeb, 0x97, 0 }, false) },
        // ...and loops forever over a processing instruction followed by text.
        { "iXML instruction", waveWithMetadata ("iXML", 16, { '<', 'a', '>', '<', '?', 'p', '?', '>', 't', '<', '/', 'a', '>', ' ', ' ', ' ' }, false) },
        { "AIFF INST size", aiffWithHugeInstrumentChunk() },
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        const auto file = writeBytes (c.bytes);
        const auto reader = openAudioFile (formats, file);
        ASSERT_NE (reader, nullptr) << c.what;
        EXPECT_EQ (reader->lengthInSamples, numFrames) << c.what;

        const auto wave = WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512);
        ASSERT_NE (wave, nullptr) << c.what;
        ASSERT_EQ (wave->length, numFrames) << c.what;
        EXPECT_FLOAT_EQ (wave->samples.getSample (0, 100), 100.0f * 64.0f / 32768.0f) << c.what;
        file.deleteFile();
    }
}

TEST (AudioFileOpening, RefusesAWaveWithoutAudioQuickly)
{
    // Found by fuzzing: 43 bytes whose cue chunk claims 268 million entries and no audio.
    const Bytes bytes { 0x52, 0x49, 0x46, 0x46, 0xa4, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x63, 0x75, 0x65,
                        0x20, 0x66, 0x6d, 0x74, 0x2b, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x9d, 0x06, 0x55, 0x2f, 0x00, 0x10, 0x9c, 0x63, 0x00, 0x00, 0x2d, 0x09 };
    const auto file = writeBytes (bytes);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_EQ (openAudioFile (formats, file), nullptr);
    EXPECT_EQ (WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512), nullptr);
    file.deleteFile();
}

// A session may name a FIFO or a device: open() on it waits for a writer for ever, on the
// background thread that every instance shares, and its destructor would wait with it.
TEST (AudioFileOpening, OpensRegularFilesOnly)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavlin-not-regular");
    folder.deleteRecursively();
    folder.getChildFile ("folder.wav").createDirectory();
    const auto fifo = folder.getChildFile ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { fifo, folder.getChildFile ("folder.wav"), juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (file.getFullPathName());
        auto opening = std::async (std::launch::async, [file]
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            const auto opened = TestSignalFile::open (formats, file);
            const auto rendered = WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512);
            return std::make_tuple (opened.problem, rendered == nullptr, WaveFileCheck::check (file).outcome);
        });

        // A hang guard: each of these returns at once.
        ASSERT_EQ (opening.wait_for (std::chrono::seconds (10)), std::future_status::ready) << "blocked in open()";
        const auto [problem, refused, outcome] = opening.get();
        EXPECT_EQ (problem, TestSignalFile::notRegular);
        EXPECT_TRUE (refused);
        EXPECT_NE (outcome, WaveFileCheck::accepted);
    }

    folder.deleteRecursively();
}

juce::File writeWave (const juce::StringPairArray& metadata)
{
    auto file = juce::File::createTempFile (".wav");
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

TEST (AudioFileOpening, LoadsOrdinaryFilesWithAndWithoutMetadata)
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
        const auto file = writeWave (metadata);
        const auto wave = WaveFileLoader::render (formats, file.getFullPathName(), 48000.0, 512);
        ASSERT_NE (wave, nullptr);
        EXPECT_EQ (wave->length, 4800);
        EXPECT_NEAR (wave->samples.getSample (0, 20), 0.5f * std::sin (1.0f), 1e-4f);
        file.deleteFile();
    }
}
} // namespace
