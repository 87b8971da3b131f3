#pragma once

/** The sum of squares of a block of samples in eight partial sums, so the loop runs in vector
    registers instead of one long chain of dependent additions. For levels that decide or show
    something, not for figures that must add up exactly. */
inline float sumOfSquares (const float* samples, int numSamples) noexcept
{
    constexpr int lanes = 8;
    float partial[lanes] = {};
    int i = 0;

    for (; i + lanes <= numSamples; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            partial[lane] += samples[i + lane] * samples[i + lane];

    float sum = 0.0f;
    for (; i < numSamples; ++i)
        sum += samples[i] * samples[i];

    for (auto p : partial)
        sum += p;

    return sum;
}
