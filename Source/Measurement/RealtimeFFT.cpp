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
    // Even samples as real parts, odd samples as imaginary parts.
    for (int k = 0; k < half; ++k)
        packed[(size_t) k] = { data[2 * k], data[2 * k + 1] };

    halfFft.perform (packed.data(), transformed.data(), false);

    auto* bins = reinterpret_cast<Complex*> (data);
    const Complex minusHalfI { 0.0f, -0.5f };

    for (int k = 0; k <= half / 2; ++k)
    {
        // Bins k and half - k come from the same pair of transformed values: compute both
        // before either is written over.
        const auto a = transformed[(size_t) k];
        const auto b = std::conj (transformed[(size_t) ((half - k) % half)]);
        const auto even = 0.5f * (a + b);
        const auto odd = minusHalfI * (a - b);
        const auto low = even + twiddles[(size_t) k] * odd;

        const auto mirror = half - k;
        const auto c = transformed[(size_t) (mirror % half)];
        const auto d = std::conj (transformed[(size_t) k]);
        const auto evenM = 0.5f * (c + d);
        const auto oddM = minusHalfI * (c - d);
        const auto high = evenM + twiddles[(size_t) mirror] * oddM;

        bins[k] = low;
        bins[mirror] = high;
    }

    if (! ignoreNegativeFreqs)
        for (int k = half + 1; k < size; ++k)
            bins[k] = std::conj (bins[size - k]);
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
