/*
 * Keeps the generator settings in a fixed, byte-copyable record and converts them to and from one
 * XML element. deserialize clamps every double into the header's ranges before storing it. The
 * file name always goes through setFilename, so it fits the array and stays zero-terminated.
 */
#include "SignalGeneratorParameter.h"

#include "XmlValueReader.h"

#include <cstring>

juce::String SignalGeneratorParameter::getFilename() const
{
    // strnlen stops at the capacity, so even a raw-copied record with no zero byte is read within
    // bounds.
    const auto length = (size_t) strnlen (filename, filenameCapacity);
    return juce::String::fromUTF8 (filename, (int) length);
}

void SignalGeneratorParameter::setFilename (const juce::String& name)
{
    // Clearing the whole array first supplies the terminator and leaves no bytes of an older,
    // longer name behind. This matters because the record is copied as raw bytes.
    std::memset (filename, 0, sizeof (filename));

    const auto* utf8 = name.toRawUTF8();
    auto length = std::strlen (utf8);

    if (length > (size_t) filenameCapacity - 1)
    {
        // utf8[length] is the first byte left out. As an example, take a three-byte character at
        // bytes 1021 to 1023: the cut moves from 1023 back to 1021, so the copy ends at byte 1020.
        length = (size_t) filenameCapacity - 1;

        // Never leave half a multi-byte character at the end: step back over continuation bytes.
        while (length > 0 && (((unsigned char) utf8[length]) & 0xc0) == 0x80)
            --length;
    }

    std::memcpy (filename, utf8, length);
}

juce::XmlElement* SignalGeneratorParameter::serialize() const
{
    auto* element = new juce::XmlElement ("SignalGeneratorParameter");
    element->setAttribute ("sgType", sgType);
    element->setAttribute ("frequency", frequency);
    element->setAttribute ("level", level);
    element->setAttribute ("burstOn1PeriodSec", burstOn1PeriodSec);
    element->setAttribute ("burstOn2PeriodSec", burstOn2PeriodSec);
    element->setAttribute ("burstOffPeriodSec", burstOffPeriodSec);
    element->setAttribute ("repeatIntervalSec", repeatIntervalSec);
    element->setAttribute ("filename", getFilename());
    return element;
}

void SignalGeneratorParameter::deserialize (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    using namespace XmlValueReader;
    // sgType is stored as the document gives it, with no range applied, unlike the doubles below.
    sgType = readInt (*element, "sgType", SignalOff);
    // Clamping happens after the read, so a missing attribute takes its default and an
    // out-of-range value lands on the nearest bound. For example, a frequency of 50000 becomes
    // 20000.
    frequency = juce::jlimit (minFrequency, maxFrequency, readDouble (*element, "frequency", 1000.0));
    level = juce::jlimit (minLevel, maxLevel, readDouble (*element, "level", 0.5));
    burstOn1PeriodSec = juce::jlimit (0.0, maxBurstPeriodUnits, readDouble (*element, "burstOn1PeriodSec", 2.0));
    burstOn2PeriodSec = juce::jlimit (0.0, maxBurstPeriodUnits, readDouble (*element, "burstOn2PeriodSec", 2.0));
    burstOffPeriodSec = juce::jlimit (0.0, maxBurstPeriodUnits, readDouble (*element, "burstOffPeriodSec", 2.0));
    repeatIntervalSec = juce::jlimit (minRepeatIntervalSec, maxRepeatIntervalSec, readDouble (*element, "repeatIntervalSec", 6.0));
    // A missing filename attribute reads as an empty string, which clears the stored name.
    setFilename (element->getStringAttribute ("filename"));
}
