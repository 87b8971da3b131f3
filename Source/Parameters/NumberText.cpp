/*
 * Parses the leading decimal number with std::from_chars after dropping leading whitespace and a
 * single '+', which from_chars would refuse.
 */
#include "NumberText.h"

#include <charconv>
#include <limits>

namespace NumberText
{
double toDouble (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    const auto* begin = trimmed.toRawUTF8();
    const auto* end = begin + trimmed.getNumBytesAsUTF8();

    if (begin != end && *begin == '+')
        ++begin;

    double value = 0.0;
    const auto result = std::from_chars (begin, end, value);

    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // For example, "1e999" is beyond the range of double and gives NaN, not infinity.
    if (result.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}
} // namespace NumberText
