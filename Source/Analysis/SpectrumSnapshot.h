#pragma once

#include <cstddef>
#include <vector>

/** Per-bin values of the spectrum analysis at one moment, for drawing and reports.

    Bin k (0 to numBins - 1, numBins = fftSize / 2) stands for k * sampleRate / fftSize Hz.
    Levels are power spectral densities in dB relative to full scale squared per hertz,
    one-sided (bin 0 not doubled), corrected for the Hann window's power loss when the window
    was on, plus the slope tilt about 1 kHz. A sine of peak amplitude a centred on a bin reads
    10 log10 (a^2 N / (3 fs)) with the window, and 10 log10 (a^2 N / (2 fs)) without it.
    Bin 0 keeps its own values; a logarithmic frequency axis substitutes its own.
    Phases are the arguments of the last single frame in degrees; the phase difference is
    phaseA - phaseB, not wrapped (-360 to 360). */
struct SpectrumSnapshot
{
    static constexpr int maxBins = 16384;

    SpectrumSnapshot()
    {
        for (auto* v : { &frequency, &levelA, &levelB, &difference, &phaseA, &phaseB, &phaseDifference })
            v->resize (static_cast<std::size_t> (maxBins));
    }

    int fftSize = 0;
    int numBins = 0;
    double sampleRate = 0.0;
    bool windowed = true;
    float slope = 0.0f;

    std::vector<float> frequency;
    std::vector<float> levelA, levelB, difference;
    std::vector<float> phaseA, phaseB, phaseDifference;
};
