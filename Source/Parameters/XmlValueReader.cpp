/*
 * Reads typed attribute values from a state document: every number goes through one parse that
 * turns a missing attribute or a non-finite result into the caller's default, then is clamped to
 * the target type's range before the cast.
 */
#include "XmlValueReader.h"

#include "NumberText.h"

#include <cmath>
#include <limits>

namespace XmlValueReader
{
namespace
{
    // Parses as double so that an out-of-range integer saturates instead of overflowing.
    double parseNumber (const juce::XmlElement& element, const juce::StringRef name, double defaultValue)
    {
        if (! element.hasAttribute (name))
            return defaultValue;

        const auto value = NumberText::toDouble (element.getStringAttribute (name));
        return std::isfinite (value) ? value : defaultValue;
    }
} // namespace

int readInt (const juce::XmlElement& element, const juce::StringRef name, int defaultValue)
{
    // Clamping in double first keeps the cast defined: "1e12" comes back as 2147483647 and "-1e12"
    // as the lowest int.
    const auto value = parseNumber (element, name, (double) defaultValue);
    const auto lowest = (double) std::numeric_limits<int>::lowest();
    const auto highest = (double) std::numeric_limits<int>::max();
    return (int) juce::jlimit (lowest, highest, value);
}

bool readBool (const juce::XmlElement& element, const juce::StringRef name, bool defaultValue)
{
    // A missing attribute gives the default directly; a present one is read by JUCE's own boolean
    // rule.
    if (! element.hasAttribute (name))
        return defaultValue;

    return element.getBoolAttribute (name, defaultValue);
}

double readDouble (const juce::XmlElement& element, const juce::StringRef name, double defaultValue)
{
    return parseNumber (element, name, defaultValue);
}

float readFloat (const juce::XmlElement& element, const juce::StringRef name, float defaultValue)
{
    const auto value = parseNumber (element, name, (double) defaultValue);
    // A finite double beyond float range, such as 1e300, becomes the largest float rather than
    // infinity.
    const auto highest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-highest, highest, value);
}
} // namespace XmlValueReader
