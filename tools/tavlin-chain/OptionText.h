#pragma once

#include <juce_core/juce_core.h>

/** Reading command-line options; each throws ChainError (usage) with a message for the user. */
namespace OptionText
{
[[noreturn]] void fail (const juce::String& message);

/** The value after arguments[index] (and steps over it). */
juce::String nextValue (const juce::StringArray& arguments, int& index, const juce::String& option);

double number (const juce::String& text, const juce::String& option, double low, double high);
int integer (const juce::String& text, const juce::String& option, int low, int high);
} // namespace OptionText
