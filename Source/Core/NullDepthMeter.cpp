#include "NullDepthMeter.h"

#include <algorithm>
#include <cmath>

void NullDepthMeter::prepare (double sampleRate) noexcept
{
    spanLength = std::max ((int64_t) 1, (int64_t) std::lround (0.25 * sampleRate));
    spanDone = 0;
    processedEnergy = rawEnergy = matchedEnergy = 0.0;
    valid.store (false);
}

void NullDepthMeter::add (const float* const* processed, const float* const* aligned, int numChannels, int numSamples,
                          float passGain, float bypassGain) noexcept
{
    const auto polarity = passGain < 0.0f ? -1.0 : 1.0;

    for (int done = 0; done < numSamples;)
    {
        const auto length = (int) std::min ((int64_t) (numSamples - done), spanLength - spanDone);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* p = processed[ch] + done;
            const auto* a = aligned[ch] + done;

            for (int i = 0; i < length; ++i)
            {
                const auto x = (double) p[i], b = (double) a[i];
                const auto raw = polarity * x - b;
                const auto matched = (double) passGain * x - (double) bypassGain * b;
                processedEnergy += x * x;
                rawEnergy += raw * raw;
                matchedEnergy += matched * matched;
            }
        }

        done += length;
        spanDone += length;

        if (spanDone < spanLength)
            continue;

        rawDb.store ((float) depthDb (rawEnergy, processedEnergy), std::memory_order_relaxed);
        matchedDb.store ((float) depthDb (matchedEnergy, processedEnergy), std::memory_order_relaxed);
        valid.store (processedEnergy > 0.0, std::memory_order_release);
        spanDone = 0;
        processedEnergy = rawEnergy = matchedEnergy = 0.0;
    }
}

NullDepthMeter::Reading NullDepthMeter::read() const noexcept
{
    Reading r;
    r.valid = valid.load (std::memory_order_acquire);
    r.rawDb = rawDb.load (std::memory_order_relaxed);
    r.matchedDb = matchedDb.load (std::memory_order_relaxed);
    return r;
}

double NullDepthMeter::depthDb (double differenceEnergy, double processedEnergy) noexcept
{
    if (differenceEnergy <= 0.0)
        return exactDb;
    if (processedEnergy <= 0.0)
        return -exactDb;
    return std::clamp (10.0 * std::log10 (differenceEnergy / processedEnergy), (double) exactDb, (double) -exactDb);
}
