#pragma once

#include <juce_core/juce_core.h>

#include <complex>
#include <utility>
#include <vector>

/** Ground truth from outside Tavlin: an LV2 plug-in hosted alone, as a host would run it. */
struct SoloImpulseResponse
{
    std::vector<double> samples; // channel 0, from the impulse on
    std::vector<double> right;   // channel 1 likewise, empty for a mono plug-in
    int reportedLatency = 0;
};

/** Loads `uri`, applies the settings (port symbol, value or item label), lets it settle on
    silence, feeds a unit impulse on every channel and records `length` samples. */
SoloImpulseResponse soloImpulseResponse (const juce::String& uri, const std::vector<std::pair<juce::String, juce::String>>& settings,
                                         double sampleRate, int length);

/** One period of the response to an impulse train of period n whose impulses line up with
    sample `offset` of the response: bin k of the period sums h[i] over i = offset + k (mod n). */
std::vector<double> periodic (const std::vector<double>& h, int offset, int n);

/** Transform of a real sequence whose length is a power of two, in double precision. */
std::vector<std::complex<double>> fftDouble (const std::vector<double>& x);

/** Forward transform of a complex sequence whose length is a power of two, in place. */
void fftInPlace (std::vector<std::complex<double>>& a);
