#pragma once

#include "Analysis/OscilloscopeCapture.h"
#include "Editor/AnalyzerSlots.h"
#include "GLDisplayComponent.h"
#include "Plot/FPSCounter.h"
#include "ScopePlot.h"

class TavlinAudioProcessor;

/** The oscilloscope display of the post window (Oscilloscope and Dynamics Test modes). It owns
    the capture engine and its worker, and draws the displayed capture and the latest values
    with a ScopePlot.

    Message thread: construction, destruction, prepare(), changeThresh() and the component
    calls. The worker runs only while the component is on screen
    (GLDisplayComponent::isOnScreen()); paintFrame runs on
    the painter thread (or the message thread without OpenGL). It cannot tell cheaply whether
    the capture changed the picture, so it paints every frame period; a picture equal to the
    last (silence) still goes nowhere. */
class Osilloscope : public GLDisplayComponent, public ScopeDisplayControl
{
public:
    Osilloscope (TavlinAudioProcessor& processor, SpeAnaOscilloParameter& parameter, LockFreeQueue<float>& queue);
    ~Osilloscope() override;

    /** Message thread: after creation with force set, then on every editor tick. */
    void prepare (double sampleRate, bool force) override { capture.prepare (sampleRate, force); }

    static int getDecentBinSize (double sampleRate, float frequency)
    {
        return OscilloscopeCapture::getDecentBinSize (sampleRate, frequency);
    }

    double getSampleRate() const noexcept { return capture.getSampleRate(); }

    OscilloscopeCapture& getCapture() noexcept { return capture; }
    const OscilloscopeCapture& getCapture() const noexcept { return capture; }

    /** The panel's threshold control moved: the threshold line shows for 3 s. */
    void changeThresh (float threshold);

    void resized() override;

protected:
    void showingChanged (bool onScreen) override;
    void paintFrame (juce::Graphics& g, float rs) override;

private:
    TavlinAudioProcessor& processor;
    SpeAnaOscilloParameter& parameter;
    LockFreeQueue<float>& queue;
    OscilloscopeCapture capture;
    FPSCounter fpsCounter { false }; // read on the painter thread, only for the debug line

    std::atomic<juce::int64> threshChangeTime { 0 };
    std::atomic<float> threshChangeValue { 0.0f };

    // Painter only.
    ScopePlot plot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Osilloscope)
};
