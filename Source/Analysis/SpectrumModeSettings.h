#pragma once

#include "SpectrumAnalysisEngine.h"

class TavlinAudioProcessor;

/** How the spectrum engine runs in each of the two analysis modes that use it. */
struct SpectrumModeSettings
{
    bool channelBAsFFTTrigger;
    int parallelFFT;
    bool useWindow;

    /** Free-running: windowed frames, each starting halfway through the previous one. */
    static constexpr SpectrumModeSettings spectrum() { return { false, 2, true }; }

    /** The chain's gain and phase per bin: the bypassed impulse train starts each frame, so a
        frame holds one whole impulse response; unwindowed, one frame at a time. */
    static constexpr SpectrumModeSettings frequencyResponse() { return { true, 1, false }; }

    /** Message thread: applies the settings, then clears the averages. */
    void applyTo (SpectrumAnalysisEngine& engine) const;
};

/** Message thread: sets the Frequency Response impulse period to one frame of the stored FFT
    order at the current rate; true when it changed. The period is kept in seconds, so a new rate
    or a restored document needs this again, or the impulses come faster than the frames. */
bool retimeImpulseTrain (TavlinAudioProcessor& processor);

/** Message thread, after the user picked FFT order `order`: stores it and retimes the response
    mode's impulse train to one impulse per frame at the current rate, telling the pre instance
    when that mode is on. The analyzer's own rebuild and clearing are the caller's. */
void applyFFTOrderChoice (TavlinAudioProcessor& processor, int order);
