/*
 * Turns a latency measurement into the words a user sees: whether it gives a latency to align by,
 * why not and what to try, the polarity that a phase means, and a share as a percentage.
 */
#include "LatencyResultText.h"

#include "PluginProcessor.h"

#include <cmath>

namespace LatencyResultText
{
bool isUsable (const LatencyResult& result) noexcept
{
    const auto minimum = TavlinAudioProcessor::minimumConfidence;
    // A mono result, with stereo at 0, needs only the measured outcome; the left confidence is not
    // checked here.
    return result.outcome == LatencyResult::measured && (result.stereo == 0 || result.confidenceRight >= minimum);
}

juce::String cannotMeasureReason (const LatencyResult& result)
{
    if (isUsable (result))
        return {};

    switch (result.outcome)
    {
        case LatencyResult::none:
            return "no measurement finished";
        case LatencyResult::outOfRange:
            return "out of range: the output follows the input only at a lag beyond the 10 s that Tavlin "
                   "aligns; shorten the chain's delay (or measure its parts one by one)";
        case LatencyResult::noCorrelation:
            return "no correlated signal: no lag stands out between the chain's input and output (silent, "
                   "unrelated or changed beyond recognition); make sure the chain passes the measurement noise, "
                   "for example with its mix at dry or its drive low";
        case LatencyResult::measured:
            break;
    }

    // Reached only by a measured stereo result whose right-channel confidence is below the
    // minimum.
    return "no correlated signal on the right channel (" + percent (result.confidenceRight)
           + " of its estimates agree); make sure the chain passes audio on both channels";
}

juce::String polarityOf (float phaseDegrees)
{
    // Within 10 degrees of 0 or of ±180 counts as plain polarity; in between, the rounded angle is
    // given, so -37.6 reads as -38.
    if (std::abs (phaseDegrees) <= 10.0f)
        return "normal";
    if (std::abs (phaseDegrees) >= 170.0f)
        return "inverted";

    const auto rounded = std::round (phaseDegrees);
    return "phase rotated by " + juce::String ((int) (rounded == 0.0f ? 0.0f : rounded)) + " degrees";
}

juce::String percent (float share)
{
    return juce::String (juce::roundToInt (100.0f * share)) + " %";
}
} // namespace LatencyResultText
