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
