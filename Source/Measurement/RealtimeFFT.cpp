#include "RealtimeFFT.h"

#include <cmath>

RealtimeFFT::RealtimeFFT (int order)
    : size (1 << order), half (1 << (order - 1)), halfFft (order - 1),
      twiddles ((size_t) half + 1), packed ((size_t) half), transformed ((size_t) half)
{
    jassert (order >= 1);

    for (int k = 0; k <= half; ++k)
    {
        const auto angle = -2.0 * juce::MathConstants<double>::pi * k / size;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

void RealtimeFFT::performRealOnlyForwardTransform (float* data, bool ignoreNegativeFreqs) noexcept
{
    // Even samples as real parts, odd samples as imaginary parts: the samples already lie that
    // way, so the transform reads them in place.
    halfFft.perform (reinterpret_cast<const Complex*> (data), transformed.data(), false);

    // Bin k from the transformed values a = Z[k] and b = conj Z[half - k] (indices modulo
    // half): even part E = (a + b) / 2, odd part O = -i (a - b) / 2, X[k] = E + w^k O. Bin
    // half - k has the conjugates of the same E and O, and w^(half - k) = -conj w^k, so
    // X[half - k] = conj (E - w^k O): one pass over half the bins gives both. Written out in
    // real arithmetic: the library's complex products check for NaN on every multiplication.
    const auto* z = reinterpret_cast<const float*> (transformed.data());
    const auto* w = reinterpret_cast<const float*> (twiddles.data());

    const auto binPair = [z, w, data, this] (int k, bool withMirror)
    {
        const auto mirror = k == 0 ? 0 : half - k;
        const auto ar = z[2 * k], ai = z[2 * k + 1];
        const auto br = z[2 * mirror], bi = -z[2 * mirror + 1];
        const auto evenR = 0.5f * (ar + br), evenI = 0.5f * (ai + bi);
        const auto oddR = 0.5f * (ai - bi), oddI = -0.5f * (ar - br);
        const auto wr = w[2 * k], wi = w[2 * k + 1];
        const auto turnedR = wr * oddR - wi * oddI, turnedI = wr * oddI + wi * oddR;

        data[2 * k] = evenR + turnedR;
        data[2 * k + 1] = evenI + turnedI;

        // Bin 0's partner is bin half.
        if (withMirror)
        {
            data[2 * (half - k)] = evenR - turnedR;
            data[2 * (half - k) + 1] = turnedI - evenI;
        }
    };

    // The bins overwrite the samples, which the transform has already read.
    for (int k = 0; k < (half + 1) / 2; ++k)
        binPair (k, true);
    if (half % 2 == 0)
        binPair (half / 2, false); // its own partner

    if (! ignoreNegativeFreqs)
        for (int k = half + 1; k < size; ++k)
        {
            data[2 * k] = data[2 * (size - k)];
            data[2 * k + 1] = -data[2 * (size - k) + 1];
        }
}

void RealtimeFFT::performRealOnlyInverseTransform (float* data) noexcept
{
    const auto* bins = reinterpret_cast<const Complex*> (data);
    const Complex i { 0.0f, 1.0f };

    for (int k = 0; k < half; ++k)
    {
        const auto a = bins[k];
        const auto b = std::conj (bins[half - k]);
        const auto even = 0.5f * (a + b);
        const auto odd = 0.5f * (a - b) * std::conj (twiddles[(size_t) k]);
        packed[(size_t) k] = even + i * odd;
    }

    // The complex inverse scales by 1 / half, which restores the samples exactly: the same
    // result as the real inverse of size points scaled by 1 / size.
    halfFft.perform (packed.data(), transformed.data(), true);

    for (int k = 0; k < half; ++k)
    {
        data[2 * k] = transformed[(size_t) k].real();
        data[2 * k + 1] = transformed[(size_t) k].imag();
    }
}
