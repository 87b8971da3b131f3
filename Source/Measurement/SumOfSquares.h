#pragma once

#include "FloatLanes.h"

/** The sum of squares of a block of samples in two vectors of partial sums, so the loop runs
    in vector registers instead of one long chain of dependent additions, and the partial sums
    meet in a short tree rather than another chain (this runs in every block of both
    instances). For levels that decide or show something, not for figures that must add up
    exactly. */
inline float sumOfSquares (const float* samples, int numSamples) noexcept
{
    FloatLanes low {}, high {};
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
    {
        const auto a = loadLanes (samples + i), b = loadLanes (samples + i + 4);
        low += a * a;
        high += b * b;
    }

    auto sum = sumOfLanes (low + high);
    for (; i < numSamples; ++i)
        sum += samples[i] * samples[i];

    return sum;
}

/** The same for figures that add up over seconds: float partial sums over pieces of at most
    512 samples, added up in double. */
inline double sumOfSquaresInDouble (const float* samples, int numSamples) noexcept
{
    constexpr int piece = 512;
    double sum = 0.0;

    for (int start = 0; start < numSamples; start += piece)
        sum += (double) sumOfSquares (samples + start, numSamples - start < piece ? numSamples - start : piece);

    return sum;
}
