#pragma once

#include <juce_core/juce_core.h>

/** Numbers read from text that may be damaged or hostile (a session document, a command line).

    The framework's getDoubleValue overflows a signed integer on a long exponent, and the C
    library's strtod follows the host's locale (a decimal comma in many DAWs). This reads the
    leading number of the text in the C format and never overflows. */
namespace NumberText
{
/** The leading number of `text` after white space, as getDoubleValue reads it: 0 when the text
    does not start with a number; NaN when the number is beyond the range of double. */
double toDouble (const juce::String& text);
} // namespace NumberText
