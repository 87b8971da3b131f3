#pragma once

#include <juce_core/juce_core.h>

/** Attribute reading for the state document. A restored document may be damaged or hostile:
    numbers are parsed without overflow, and values that are not finite take the default. */
namespace XmlValueReader
{
int readInt (const juce::XmlElement& element, const juce::StringRef name, int defaultValue);
bool readBool (const juce::XmlElement& element, const juce::StringRef name, bool defaultValue);
double readDouble (const juce::XmlElement& element, const juce::StringRef name, double defaultValue);
float readFloat (const juce::XmlElement& element, const juce::StringRef name, float defaultValue);
} // namespace XmlValueReader
