/*
 * Reads option values from the command line: the value after a flag, a bounded number, or a
 * bounded whole number. Every rejection throws ChainError with the usage code and a message naming
 * the option and the text it got.
 */
#include "OptionText.h"

#include "ChainError.h"
#include "Parameters/NumberText.h"

#include <cmath>

namespace OptionText
{
void fail (const juce::String& message)
{
    throw ChainError (ChainError::usage, message.toStdString());
}

juce::String nextValue (const juce::StringArray& arguments, int& index, const juce::String& option)
{
    if (index + 1 >= arguments.size())
        fail ("option " + option + " needs a value");
    return arguments[++index];
}

double number (const juce::String& text, const juce::String& option, double low, double high)
{
    const auto trimmed = text.trim();
    // Only digits, dots, signs and exponent letters pass, so words are rejected before any
    // conversion can quietly produce 0.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        fail (option + " expects a number, got \"" + text + "\"");

    const auto value = NumberText::toDouble (trimmed);
    // The negated test also rejects NaN, which fails both comparisons.
    if (! (value >= low && value <= high))
        fail (option + " must be between " + juce::String (low) + " and " + juce::String (high) + ", got " + text);
    return value;
}

int integer (const juce::String& text, const juce::String& option, int low, int high)
{
    const auto value = number (text, option, low, high);
    // The range is checked first, then wholeness; "2.5" for a 1 to 8 option fails here, not in
    // number().
    if (value != std::floor (value))
        fail (option + " expects a whole number, got \"" + text + "\"");
    return (int) value;
}
} // namespace OptionText
