/*
 * Opens audio files through a stream that overwrites the four-byte ids of chosen metadata chunks
 * with "JUNK" as they are read, so the format readers treat those chunks as unknown. The stream
 * finds the chunk offsets once, when it opens, by walking the WAVE, RF64 or AIFF chunk list. Any
 * other file yields no offsets and passes through unchanged. TestSignalFile::open first checks
 * with stat that the path is a regular file, then opens it this way, and refuses a reader whose
 * channel count, rate or length falls outside the limits.
 */
#include "AudioFileOpening.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Chunks whose content only the framework's metadata parsers read.
constexpr const char* waveMetadata[] = { "bext", "smpl", "inst", "INST", "cue ", "LIST", "iXML", "axml", "acid", "Trkn" };
constexpr const char* aiffMetadata[] = { "MARK", "COMT", "INST", "basc", "cate" };
// The walk stops after this many chunks even when the file holds more; metadata chunks beyond that
// are not hidden.
constexpr int maxChunks = 100000;

template <size_t n>
bool isOneOf (const char* id, const char* const (&ids)[n])
{
    // Compares exactly four bytes, so the ids need no terminator and case matters, which is why
    // "INST" and "inst" are both listed.
    return std::any_of (std::begin (ids), std::end (ids), [id] (const char* m) { return std::memcmp (id, m, 4) == 0; });
}

/** File offsets of the ids of the metadata chunks of a WAVE or AIFF file, ascending; empty
    for any other file. */
std::vector<juce::int64> findMetadataChunkIds (juce::InputStream& in)
{
    std::vector<juce::int64> ids;
    char header[12] = {};
    // A file shorter than the 12-byte RIFF or FORM header yields no offsets.
    if (in.read (header, 12) != 12)
        return ids;

    const auto rf64 = std::memcmp (header, "RF64", 4) == 0;
    const auto wave = (rf64 || std::memcmp (header, "RIFF", 4) == 0) && std::memcmp (header + 8, "WAVE", 4) == 0;
    const auto aiff = std::memcmp (header, "FORM", 4) == 0
                      && (std::memcmp (header + 8, "AIFF", 4) == 0 || std::memcmp (header + 8, "AIFC", 4) == 0);
    if (! wave && ! aiff)
        return ids;

    const auto total = in.getTotalLength();
    juce::int64 rf64DataSize = -1;

    // Each pass needs at least 8 bytes left in the file, enough for an id and a size.
    for (int chunk = 0; chunk < maxChunks && in.getPosition() + 8 <= total; ++chunk)
    {
        const auto idPosition = in.getPosition();
        char id[4] = {};
        in.read (id, 4);
        // Sizes are unsigned 32-bit, little-endian in WAVE and big-endian in AIFF; the cast keeps
        // a size such as 0xffffffff positive in 64 bits.
        auto size = (juce::int64) (juce::uint32) (aiff ? in.readIntBigEndian() : in.readInt());

        if (rf64 && std::memcmp (id, "ds64", 4) == 0)
        {
            // In ds64 the 64-bit file size comes first and the data size second; the rest of the
            // chunk is passed over by the seek below.
            in.readInt64(); // the whole file's size
            rf64DataSize = in.readInt64();
        }
        else if (rf64 && std::memcmp (id, "data", 4) == 0 && size == 0xffffffff)
        {
            // An RF64 data chunk's size is in the ds64 chunk before it.
            if (rf64DataSize < 0)
                break;
            size = rf64DataSize;
        }

        // Offsets are pushed in file order, so the list is ascending, as the lower_bound in read()
        // needs.
        if (wave ? isOneOf (id, waveMetadata) : isOneOf (id, aiffMetadata))
            ids.push_back (idPosition);

        // Chunks are padded to an even length.
        if (! in.setPosition (idPosition + 8 + size + (size & 1)))
            break;
    }

    return ids;
}

/** The file as it is, but for the ids of its metadata chunks, which read as "JUNK". */
class MetadataBlindStream final : public juce::InputStream
{
public:
    explicit MetadataBlindStream (const juce::File& file)
        : source (file)
    {
        if (source.openedOk())
        {
            // The walk moved the same file stream, so it is rewound to 0 before any reader uses
            // it.
            hiddenIds = findMetadataChunkIds (source);
            source.setPosition (0);
        }
    }

    bool openedOk() const { return source.openedOk(); }

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        // The position before the read maps each destination byte back to its file offset.
        const auto start = source.getPosition();
        const auto got = source.read (destination, maxBytes);
        auto* bytes = static_cast<char*> (destination);

        // Starting the search at start - 3 also catches an id that began before this read but ends
        // inside it. For example, with an id at offset 100 and a 10-byte read from 102,
        // destination bytes 0 and 1 become "N" and "K".
        for (auto id = std::lower_bound (hiddenIds.begin(), hiddenIds.end(), start - 3);
             id != hiddenIds.end() && *id < start + got; ++id)
            for (int k = 0; k < 4; ++k)
                if (*id + k >= start && *id + k < start + got)
                    bytes[*id + k - start] = "JUNK"[k];

        return got;
    }

private:
    juce::FileInputStream source;
    std::vector<juce::int64> hiddenIds;
};
} // namespace

std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    auto stream = std::make_unique<MetadataBlindStream> (file);
    if (! stream->openedOk())
        return nullptr;

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));
}

TestSignalFile TestSignalFile::open (juce::AudioFormatManager& formats, const juce::File& file)
{
    TestSignalFile result;
    struct stat info {};

    // A path that stat cannot read keeps the default problem, missing.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return result;

    // Directories, FIFOs, devices and sockets are refused before any open is tried.
    if (! S_ISREG (info.st_mode))
    {
        result.problem = notRegular;
        return result;
    }

    auto reader = openAudioFile (formats, file);
    if (reader == nullptr)
    {
        result.problem = notAudio;
        return result;
    }

    const auto rate = reader->sampleRate;
    // Written as a negated range test, the check also refuses a NaN rate.
    if (reader->numChannels < 1 || reader->numChannels > maxChannels || ! (rate >= minSampleRate && rate <= maxSampleRate)
        || reader->lengthInSamples <= 0)
    {
        result.problem = unusable;
        return result;
    }

    result.reader = std::move (reader);
    result.problem = none;
    return result;
}

juce::String TestSignalFile::describeProblem() const
{
    switch (problem)
    {
        case none:
            return {};
        case missing:
            return "no such file";
        case notRegular:
            return "not a regular file";
        case notAudio:
            return "not an audio file this tool can read";
        case unusable:
            return "no usable audio (empty, more than " + juce::String (maxChannels) + " channels, or a sample rate outside "
                   + juce::String (minSampleRate, 0) + " to " + juce::String (maxSampleRate, 0) + " Hz)";
    }

    // Reached only for a problem value outside the enum.
    return {};
}
