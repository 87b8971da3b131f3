#pragma once

#include "LatencyResult.h"

#include <juce_core/juce_core.h>

/** The words for a latency measurement's result, shared by the window and `tavlin-chain` so
    that both tell a user the same thing. Any thread (they allocate: not the audio thread). */
namespace LatencyResultText
{
/** A number to align by: measured, and on a stereo layout the right channel agreeing enough. */
bool isUsable (const LatencyResult&) noexcept;

/** Why there is no number and what to do; empty when usable. */
juce::String cannotMeasureReason (const LatencyResult&);

/** "normal", "inverted" or "phase rotated by N degrees". */
juce::String polarityOf (float phaseDegrees);

/** A share of agreeing estimates as "73 %". */
juce::String percent (float share);
} // namespace LatencyResultText
