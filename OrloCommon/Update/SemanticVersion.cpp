#include "SemanticVersion.h"

#include <limits>

namespace
{
// The framework's integer conversion overflows on long digit runs; a version read from the network
// must not, so the digits are summed here and saturate.
int leadingNumber (const juce::String& token)
{
    constexpr auto limit = std::numeric_limits<int>::max();
    const auto trimmed = token.trimStart();
    auto text = trimmed.getCharPointer();
    int value = 0;

    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const auto digit = (int) (*text - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return value;
}
} // namespace

SemanticVersion getVersionFromString (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".", "\"");

    return { leadingNumber (tokens[0]), leadingNumber (tokens[1]), leadingNumber (tokens[2]) };
}
