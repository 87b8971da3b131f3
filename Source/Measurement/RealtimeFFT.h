#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** Real-signal FFT with the data layout of juce::dsp::FFT's real-only transforms, that never
    touches the heap after construction.

    juce::dsp::FFT over FFTW runs its real-only transforms on in-place plans whose solver
    allocates scratch memory on every call, which the audio thread must not do. Its complex
    out-of-place transform does not; this class computes a real transform of N points from one
    complex transform of N / 2 points and a split pass.

    Threads: construct anywhere; one thread at a time may transform (scratch buffers are
    members). */
class RealtimeFFT
{
public:
    /** order >= 1: transforms of 2^order points. Allocates. */
    explicit RealtimeFFT (int order);

    int getSize() const noexcept { return size; }

    /** `data` holds 2 x size floats: size real samples in, size interleaved complex bins out
        (only the first size / 2 + 1 when ignoreNegativeFreqs). Unscaled, as juce::dsp::FFT. */
    void performRealOnlyForwardTransform (float* data, bool ignoreNegativeFreqs = false) noexcept;

    /** `data` holds the bins 0 to size / 2 as interleaved complex values (2 x size floats of
        room); out come size real samples, scaled by 1 / size, as juce::dsp::FFT. */
    void performRealOnlyInverseTransform (float* data) noexcept;

private:
    using Complex = juce::dsp::Complex<float>;

    const int size, half;
    juce::dsp::FFT halfFft;
    std::vector<Complex> twiddles; // exp (-2 pi i k / size), k = 0 .. half
    std::vector<Complex> packed, transformed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealtimeFFT)
};
