#pragma once

#include "Analysis/SpectrumAnalysisEngine.h"
#include "Editor/AnalyzerSlots.h"
#include "GLDisplayComponent.h"
#include "Plot/FPSCounter.h"
#include "SpectrumPlot.h"

#include <mutex>

class TavlinAudioProcessor;

/** The display of the Spectrum Analyzer and Frequency Response modes. It owns the measuring
    engine and its worker ("SpectrumAnalyzerThread"), which runs only while this component is
    on screen (GLDisplayComponent::isOnScreen()), and draws the engine's snapshot with a SpectrumPlot: rebuilt when the
    worker transformed a new frame (or the layout changed), redrawn every frame.

    Threads: construction, destruction, setters and mouse callbacks run on the message thread;
    paintFrame on the render thread (or the message thread without OpenGL). */
class SpectrumAnalyzer : public GLDisplayComponent, public SpectrumDisplayControl
{
public:
    SpectrumAnalyzer (TavlinAudioProcessor& processor, SpeAnaOscilloParameter& parameter, LockFreeQueue<float>& queue);
    ~SpectrumAnalyzer() override;

    void prepare (double sampleRate) override { engine.prepare (sampleRate); }
    void setChannelBAsFFTTrigger (bool shouldTrigger) override { engine.setChannelBAsFFTTrigger (shouldTrigger); }
    void setUseWindow (bool shouldUseWindow) override { engine.setUseWindow (shouldUseWindow); }
    void setParallelFFT (int numOverlapping) override { engine.setParallelFFT (numOverlapping); }
    void clear() override { engine.clear(); }
    void updateFFTObject() override { engine.updateFFTObject(); }

    /** The header's FFT-size callback: stores the order, sets the Frequency Response impulse
        period to one frame (published in that mode) and clears the averages. */
    void fftOrderChosen (int order);

    SpectrumAnalysisEngine& getEngine() noexcept { return engine; }

    /** Value ranges, tick steps and titles of the two vertical axes; the pixel ranges follow
        the component. Message thread. */
    void setYAxis (const Axis& axis) override;
    void setYAxis2 (const Axis& axis) override;
    void setYTitles (const juce::String& left, const juce::String& right) override;

    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

protected:
    void showingChanged (bool onScreen) override;
    void paintFrame (juce::Graphics& g, float rs) override;

private:
    TavlinAudioProcessor& processor;
    SpeAnaOscilloParameter& parameter;
    LockFreeQueue<float>& queue;
    SpectrumAnalysisEngine engine;

    // Written on the message thread, taken over by the painter under settingsLock.
    std::mutex settingsLock;
    Axis pendingY { 580, 20, -120.0f, 0.0f, false, 5 };
    Axis pendingY2 { 580, 20, -20.0f, 20.0f, false, 5 };
    juce::String pendingTitles[2] { "Gain[dB]", "Diff[dB]" };
    juce::Rectangle<int> pendingBounds;
    bool settingsChanged = true;

    std::atomic<bool> mouseInside { false };
    std::atomic<float> mouseX { 0.0f }, mouseY { 0.0f };

    FPSCounter fpsCounter;

    // Painter only.
    SpectrumPlot plot;
    SpectrumSnapshot snapshot;
    float builtScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
