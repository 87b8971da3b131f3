#include "WaveChunkScreen.h"

#include <cstring>

namespace
{
// Entries of the chunks whose counts the reader trusts: a count, then fixed-size records.
struct CountedChunk
{
    const char* id;
    int countOffset;
    int headerBytes;
    int recordBytes;
};

constexpr CountedChunk countedChunks[] = { { "cue ", 0, 4, 24 }, { "smpl", 28, 36, 24 } };

// Chunks the reader copies whole into a zeroed allocation of the size they claim.
constexpr const char* wholeChunks[] = { "bext", "smpl", "inst", "INST", "cue " };

// Chunks the reader parses as XML; its parser steps over the end of text that is not UTF-8.
constexpr const char* xmlChunks[] = { "iXML", "axml" };

bool holdsUtf8 (juce::FileInputStream& in, juce::int64 bytes)
{
    juce::MemoryBlock text;
    in.readIntoMemoryBlock (text, (ssize_t) bytes);
    return juce::CharPointer_UTF8::isValidString (static_cast<const char*> (text.getData()), (int) text.getSize());
}
} // namespace

bool waveChunksAreConsistent (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return true;

    char riff[4] = {}, wave[4] = {};
    in.read (riff, 4);
    in.readInt();
    in.read (wave, 4);
    if (std::memcmp (riff, "RIFF", 4) != 0 || std::memcmp (wave, "WAVE", 4) != 0)
        return true;

    const auto fileSize = in.getTotalLength();

    for (int chunk = 0; chunk < 100000 && in.getPosition() + 8 <= fileSize; ++chunk)
    {
        char id[4] = {};
        in.read (id, 4);
        const auto size = (juce::int64) (juce::uint32) in.readInt();
        const auto dataStart = in.getPosition();
        const auto available = juce::jmin (size, fileSize - dataStart);

        for (const auto* whole : wholeChunks)
            if (std::memcmp (id, whole, 4) == 0 && size > available)
                return false;

        for (const auto* xml : xmlChunks)
            if (std::memcmp (id, xml, 4) == 0 && ! holdsUtf8 (in, available))
                return false;

        for (const auto& counted : countedChunks)
        {
            if (std::memcmp (id, counted.id, 4) != 0)
                continue;

            if (available < counted.countOffset + 4)
                return false;

            in.setPosition (dataStart + counted.countOffset);
            const auto count = (juce::int64) (juce::uint32) in.readInt();
            if (counted.headerBytes + count * counted.recordBytes > available)
                return false;
        }

        // Chunks are padded to an even length.
        if (! in.setPosition (dataStart + size + (size & 1)))
            break;
    }

    return true;
}
