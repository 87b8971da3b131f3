/*
 * Deterministic test material: each generator draws from a std::mt19937 seeded by the caller, so a
 * seed always gives the same samples with a given standard library. make chooses between three
 * kinds of signal from the Material value: white noise, noise through two low-pass passes, or
 * chord segments over noise. nameOf gives each value a readable name.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

/** Signals a user might play through the chain, generated deterministically from a seed. */
namespace TestSignals
{
enum class Material
{
    whiteNoise,
    musicLike,   // changing chords over a noise floor, with level changes
    bandLimited  // noise through a fourth-order low-pass
};

inline std::string nameOf (Material m)
{
    switch (m)
    {
        case Material::whiteNoise: return "WhiteNoise";
        case Material::musicLike: return "MusicLike";
        case Material::bandLimited: return "BandLimited";
    }
    // Reached only for a value outside the enum.
    return "Unknown";
}

inline std::vector<float> whiteNoise (int length, float peak, uint32_t seed)
{
    std::mt19937 rng (seed);
    // Samples are uniform in [-peak, peak).
    std::uniform_real_distribution<float> dist (-peak, peak);
    std::vector<float> out ((size_t) length);

    for (auto& v : out)
        v = dist (rng);

    return out;
}

/** RBJ Butterworth low-pass section, run in place. */
inline void lowPass (std::vector<float>& signal, double sampleRate, double cutoff)
{
    // Q is √0.5, the Butterworth value, hence that divisor; 3000 Hz at 48 kHz gives w ≈ 0.393.
    const auto w = 2.0 * M_PI * cutoff / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * std::sqrt (0.5));
    const auto a0 = 1.0 + alpha;
    const auto b0 = (1.0 - std::cos (w)) / 2.0 / a0, b1 = (1.0 - std::cos (w)) / a0, b2 = b0;
    // Every coefficient is divided by a0, so the recursion below needs no a0.
    const auto a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (auto& v : signal)
    {
        // Direct form I, with two past inputs and two past outputs kept in double.
        const auto y0 = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y0;
        v = (float) y0;
    }
}

/** Every quarter second a new three-note chord at a new level, over a noise floor. */
inline std::vector<float> musicLike (double sampleRate, int length, uint32_t seed)
{
    auto out = whiteNoise (length, 0.1f, seed);
    // A second engine, seeded with seed + 1, draws notes and levels separately from the noise.
    std::mt19937 rng (seed + 1);
    // Through the formula below, notes 45 to 81 span 110 Hz to 880 Hz.
    std::uniform_int_distribution<int> note (45, 81);
    std::uniform_real_distribution<double> level (0.3, 1.0);
    // 0.25 s, e.g. 12000 samples at 48 kHz; min cuts the last segment short.
    const auto segment = (int) (0.25 * sampleRate);

    for (int start = 0; start < length; start += segment)
    {
        const auto end = std::min (length, start + segment);
        const auto gain = level (rng);

        for (int n = 0; n < 3; ++n)
        {
            const auto frequency = 440.0 * std::pow (2.0, (note (rng) - 69) / 12.0);

            for (int i = start; i < end; ++i)
                out[(size_t) i] += (float) (0.15 * std::sin (2.0 * M_PI * frequency * i / sampleRate));
        }

        // Before this gain a sample stays within 0.1 + 3·0.15 = 0.55; the gain of 0.3 to 1.0
        // scales noise and chord alike.
        for (int i = start; i < end; ++i)
            out[(size_t) i] *= (float) gain;
    }

    return out;
}

inline std::vector<float> make (Material material, double sampleRate, int length, uint32_t seed)
{
    switch (material)
    {
        case Material::whiteNoise:
            return whiteNoise (length, 0.3f, seed);

        case Material::bandLimited:
        {
            auto out = whiteNoise (length, 0.5f, seed);
            // Two second-order passes in a row make the fourth-order low-pass.
            lowPass (out, sampleRate, 3000.0);
            lowPass (out, sampleRate, 3000.0);
            return out;
        }

        case Material::musicLike:
            return musicLike (sampleRate, length, seed);
    }

    // Reached only for a value outside the enum, giving an empty vector.
    return {};
}
} // namespace TestSignals
