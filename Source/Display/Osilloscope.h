#pragma once

#include "Analysis/OscilloscopeCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavlinAudioProcessor;

/** The oscilloscope display of the post window (Oscilloscope and Dynamics Test modes). It owns
    the capture engine and its worker; the drawing reads the engine through
    getCapture().readDisplayed() and readRecent().

    Message thread: construction, destruction, prepare() and the component calls. The worker
    reads the queue only while the component is visible. */
class Osilloscope : public juce::Component
{
public:
    Osilloscope (TavlinAudioProcessor& processor, SpeAnaOscilloParameter& parameter, LockFreeQueue<float>& queue);
    ~Osilloscope() override;

    /** Message thread: after creation with force set, then on every editor tick. */
    void prepare (double sampleRate, bool force) { capture.prepare (sampleRate, force); }

    static int getDecentBinSize (double sampleRate, float frequency)
    {
        return OscilloscopeCapture::getDecentBinSize (sampleRate, frequency);
    }

    double getSampleRate() const noexcept { return capture.getSampleRate(); }

    OscilloscopeCapture& getCapture() noexcept { return capture; }
    const OscilloscopeCapture& getCapture() const noexcept { return capture; }

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    TavlinAudioProcessor& processor;
    SpeAnaOscilloParameter& parameter;
    OscilloscopeCapture capture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Osilloscope)
};
