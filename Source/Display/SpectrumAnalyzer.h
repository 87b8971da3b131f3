#pragma once

#include "Analysis/SpectrumAnalysisEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavlinAudioProcessor;

/** The display of the Spectrum Analyzer and Frequency Response modes. It owns the measuring
    engine and its worker ("SpectrumAnalyzerThread"), which reads the queue only while this
    component is visible. Drawing reads the engine through readSnapshot.

    Threads: construction, destruction and every setter run on the message thread. */
class SpectrumAnalyzer : public juce::Component
{
public:
    SpectrumAnalyzer (TavlinAudioProcessor& processor, SpeAnaOscilloParameter& parameter, LockFreeQueue<float>& queue);
    ~SpectrumAnalyzer() override;

    void prepare (double sampleRate) { engine.prepare (sampleRate); }
    void setChannelBAsFFTTrigger (bool shouldTrigger) { engine.setChannelBAsFFTTrigger (shouldTrigger); }
    void setUseWindow (bool shouldUseWindow) { engine.setUseWindow (shouldUseWindow); }
    void setParallelFFT (int numOverlapping) { engine.setParallelFFT (numOverlapping); }
    void clear() { engine.clear(); }
    void updateFFTObject() { engine.updateFFTObject(); }

    /** The header's FFT-size callback: stores the order, sets the Frequency Response impulse
        period to one frame (published in that mode) and clears the averages. */
    void fftOrderChosen (int order);

    SpectrumAnalysisEngine& getEngine() noexcept { return engine; }

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    TavlinAudioProcessor& processor;
    SpectrumAnalysisEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
