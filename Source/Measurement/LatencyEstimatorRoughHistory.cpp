/*
 * Decimates a signal into a ring of points, each the mean of interval consecutive samples, in a
 * power-of-two buffer at least twice the window so a mask wraps indices.
 */
#include "LatencyEstimatorRoughHistory.h"

#include <algorithm>

LatencyEstimatorRoughHistory::LatencyEstimatorRoughHistory (int windowPoints)
    : points ((size_t) juce::nextPowerOfTwo (2 * windowPoints), 0.0f),
      mask ((int64_t) points.size() - 1)
{
}

void LatencyEstimatorRoughHistory::restart (int newInterval, int lead) noexcept
{
    interval = std::max (1, newInterval);
    jassert (lead >= 0 && lead / interval + 2 <= (int) points.size() / 2);

    std::fill (points.begin(), points.end(), 0.0f);
    // Point numbers line up with the lead: with lead 10 and interval 4, point starts at 3 and
    // remaining is 2, so point 3 completes when lead plus samples reaches 12.
    point = lead / interval + 1;
    remaining = (int) (point * interval - lead);
    sum = 0.0f;
}

void LatencyEstimatorRoughHistory::push (const float* samples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        // A run never crosses a point boundary, so blocks of any length split cleanly.
        const auto run = std::min (numSamples, remaining);
        auto s = sum;

        for (int i = 0; i < run; ++i)
            s += samples[i];

        sum = s;
        samples += run;
        numSamples -= run;
        remaining -= run;

        if (remaining == 0)
        {
            points[(size_t) (point & mask)] = sum / (float) interval;
            ++point;
            sum = 0.0f;
            remaining = interval;
        }
    }
}

void LatencyEstimatorRoughHistory::copyWindow (int64_t newestPoint, int count, float* out) const noexcept
{
    jassert (newestPoint < point && count <= (int) points.size() - (int) (point - newestPoint));

    for (int k = 0; k < count; ++k)
    {
        const auto index = newestPoint - count + 1 + k;
        // Indices 0 and below were never written and read as silence.
        out[k] = index > 0 ? points[(size_t) (index & mask)] : 0.0f;
    }
}
