#include "NullDepthMeter.h"

#include "Measurement/FloatLanes.h"

#include <algorithm>
#include <cmath>

void NullDepthMeter::prepare (double sampleRate) noexcept
{
    spanLength = std::max ((int64_t) 1, (int64_t) std::lround (0.25 * sampleRate));
    restart();
}

void NullDepthMeter::restart() noexcept
{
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

/** One channel's sums of x², r² with r = polarity x - b, and m² with m = passGain x - bypassGain b,
    written as |passGain| r + (|passGain| - bypassGain) b so that equal gains null exactly
    whenever r does. A vector of float partial sums per figure over at most a chunk (in
    doubles this was the largest cost of a tracking pair); each chunk's sums then add up in
    double, so a span's figure stays accurate far below what is shown. */
Energies channelEnergies (const float* p, const float* a, int length, float polarity, float passGain, float bypassGain) noexcept
{
    constexpr int chunk = 512;
    const auto gain = std::abs (passGain);
    const auto gainDifference = gain - bypassGain;
    Energies sums;

    for (int start = 0; start < length; start += chunk)
    {
        const auto end = std::min (length, start + chunk);
        FloatLanes processed {}, raw {}, matched {};
        int i = start;

        for (; i + 4 <= end; i += 4)
        {
            const auto x = loadLanes (p + i), b = loadLanes (a + i);
            const auto r = polarity * x - b;
            const auto m = gain * r + gainDifference * b;
            processed += x * x;
            raw += r * r;
            matched += m * m;
        }

        auto tailProcessed = 0.0f, tailRaw = 0.0f, tailMatched = 0.0f;
        for (; i < end; ++i)
        {
            const auto x = p[i], b = a[i];
            const auto r = polarity * x - b;
            const auto m = gain * r + gainDifference * b;
            tailProcessed += x * x;
            tailRaw += r * r;
            tailMatched += m * m;
        }

        sums.processed += (double) (sumOfLanes (processed) + tailProcessed);
        sums.raw += (double) (sumOfLanes (raw) + tailRaw);
        sums.matched += (double) (sumOfLanes (matched) + tailMatched);
    }

    return sums;
}
} // namespace

void NullDepthMeter::add (const float* const* processed, const float* const* aligned, int numChannels, int numSamples,
                          float passGain, float bypassGain) noexcept
{
    const auto polarity = passGain < 0.0f ? -1.0f : 1.0f;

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
