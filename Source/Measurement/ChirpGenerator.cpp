/*
 * Generates a linear sweep with phase 2π(k t²/2 + f0 t), where t comes from a sample counter. The
 * counter wraps to zero after length samples, so the sweep restarts from f0.
 */
#include "ChirpGenerator.h"

#include <cmath>

ChirpGenerator::ChirpGenerator (float rate, int lengthSamples, float startHz, float endHz)
    : sampleRate (rate),
      length (lengthSamples),
      f0 (startHz),
      f1 (endHz),
      k ((endHz - startHz) / ((float) lengthSamples / rate))
{
}

ChirpGenerator::~ChirpGenerator() = default;

void ChirpGenerator::resetSamplingRate (float rate, int lengthSamples)
{
    sampleRate = rate;
    length = lengthSamples;
    k = (f1 - f0) / ((float) length / sampleRate);
    // Changing the rate also restarts the sweep at its first sample.
    count = 0;
}

void ChirpGenerator::gen (std::vector<float>& out, int n)
{
    if ((int) out.size() != n)
        out.resize ((size_t) std::max (0, n));

    constexpr float twoPi = 6.2831855f;

    for (int i = 0; i < n; ++i)
    {
        const auto t = (float) count / sampleRate;
        out[(size_t) i] = std::sin (twoPi * (k / 2.0f * t * t + f0 * t));

        if (++count >= length)
            count = 0;
    }
}
