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

namespace
{
struct Energies
{
    double processed = 0.0, raw = 0.0, matched = 0.0;
};

/** One channel's sums of x², (polarity x - b)² and (passGain x - bypassGain b)², in four
    independent partial sums each: they stay in vector registers instead of three long chains
    of dependent additions, which made this the largest cost of a tracking pair. */
Energies channelEnergies (const float* p, const float* a, int length, double polarity, double passGain, double bypassGain) noexcept
{
    constexpr int lanes = 4;
    double processed[lanes] = {}, raw[lanes] = {}, matched[lanes] = {};
    int i = 0;

    for (; i + lanes <= length; i += lanes)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto x = (double) p[i + lane], b = (double) a[i + lane];
            const auto r = polarity * x - b;
            const auto m = passGain * x - bypassGain * b;
            processed[lane] += x * x;
            raw[lane] += r * r;
            matched[lane] += m * m;
        }
    }

    Energies sums;
    for (; i < length; ++i)
    {
        const auto x = (double) p[i], b = (double) a[i];
        const auto r = polarity * x - b;
        const auto m = passGain * x - bypassGain * b;
        sums.processed += x * x;
        sums.raw += r * r;
        sums.matched += m * m;
    }

    for (int lane = 0; lane < lanes; ++lane)
    {
        sums.processed += processed[lane];
        sums.raw += raw[lane];
        sums.matched += matched[lane];
    }

    return sums;
}
} // namespace

void NullDepthMeter::add (const float* const* processed, const float* const* aligned, int numChannels, int numSamples,
                          float passGain, float bypassGain) noexcept
{
    const auto polarity = passGain < 0.0f ? -1.0 : 1.0;

    for (int done = 0; done < numSamples;)
    {
        const auto length = (int) std::min ((int64_t) (numSamples - done), spanLength - spanDone);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto sums = channelEnergies (processed[ch] + done, aligned[ch] + done, length, polarity, passGain, bypassGain);
            processedEnergy += sums.processed;
            rawEnergy += sums.raw;
            matchedEnergy += sums.matched;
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
