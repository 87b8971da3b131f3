#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** One signal's history for the rough mode, kept already decimated: a point is the mean of
    `interval` consecutive samples, formed as the samples arrive. A rough window is then a copy
    of N points instead of a pass over two seconds of samples, which would not fit one block.

    Point g is the mean of samples [g * interval - lead - interval, g * interval - lead),
    counting samples from the last restart() and taking earlier samples as zeros. Points of
    equal number in two histories with different leads therefore end exactly `lead` samples
    apart, as the estimator's two windows must.

    Audio thread only; nothing allocates after construction. */
class LatencyEstimatorRoughHistory
{
public:
    /** Keeps at least windowPoints points plus the few that a lead of up to windowPoints
        samples puts ahead of them. */
    explicit LatencyEstimatorRoughHistory (int windowPoints);

    /** Forgets everything and starts grouping samples by the given interval and lead. */
    void restart (int interval, int lead) noexcept;

    void push (const float* samples, int numSamples) noexcept;

    /** Points newestPoint - count + 1 to newestPoint, oldest first. Every one of them must be
        complete (newestPoint * interval - lead <= samples pushed); points from before the
        restart read as zeros. */
    void copyWindow (int64_t newestPoint, int count, float* out) const noexcept;

    /** How many points it keeps: a window may end at most this many minus its length before
        the newest point. */
    int getCapacity() const noexcept { return (int) points.size(); }

private:
    std::vector<float> points;
    int64_t mask = 0;
    int interval = 1;
    int64_t point = 1;      // number of the point being summed
    int remaining = 1;      // samples still missing from it
    float sum = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatencyEstimatorRoughHistory)
};
