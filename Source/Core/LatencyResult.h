#pragma once

#include <cstdint>

/** What the last latency measurement of a post instance found, for the window and tools.
    Written by the audio thread in the block that ends a measurement, read anywhere through a
    seqlocked copy. */
struct LatencyResult
{
    enum Outcome : int32_t
    {
        none,           // no measurement finished yet
        measured,
        outOfRange,     // the signals correlate, but at a lag beyond the searched range
        noCorrelation   // no lag stands out: silence, unrelated or heavily changed signals
    };

    Outcome outcome = none;
    int32_t left = 0;               // most likely latency of each channel, samples
    int32_t right = 0;
    int32_t stereo = 0;             // 1 when the right channel was measured too
    float confidenceLeft = 0.0f;    // share of estimates agreeing with the result, 0 to 1
    float confidenceRight = 0.0f;
    float phaseLeft = 0.0f;         // phase of the processed against the bypassed signal, degrees
    float phaseRight = 0.0f;

    /** Both channels' results, or the left one alone on a mono layout. */
    bool channelsDiffer() const noexcept { return stereo != 0 && left != right; }

    /** Polarity of a channel from its phase: inverted when rotated by more than 90 degrees. */
    static bool isInverted (float phaseDegrees) noexcept { return phaseDegrees > 90.0f || phaseDegrees < -90.0f; }
};
