#pragma once

#include "SpectrumAnalysisEngine.h"

class TavlinAudioProcessor;

/** How the spectrum engine runs in each of the two analysis modes that use it. */
struct SpectrumModeSettings
{
    bool channelBAsFFTTrigger;
    int parallelFFT;
    bool useWindow;

    /** Both signals analysed continuously: Hann window, two half-overlapping frames. */
    static constexpr SpectrumModeSettings spectrum() { return { false, 2, true }; }

    /** What the chain does to each frequency: every positive sample of B (the pre instance's impulse
        train, one impulse per frame) restarts the frame; no window, no overlap. */
    static constexpr SpectrumModeSettings frequencyResponse() { return { true, 1, false }; }

    /** Message thread: applies the settings, then clears the averages. */
    void applyTo (SpectrumAnalysisEngine& engine) const;
};

/** Message thread, after the user picked FFT order `order` (the analyzer itself is rebuilt by
    its updateFFTObject): stores the order, makes the Frequency Response impulse train repeat
    once per frame at the processor's sample rate and, in that mode, publishes it to the pre
    instance. The caller clears the analyzer. */
void applyFFTOrderChoice (TavlinAudioProcessor& processor, int order);
