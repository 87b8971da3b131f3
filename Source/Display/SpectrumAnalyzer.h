#pragma once

#include "Analysis/SpectrumAnalysisEngine.h"
#include "Editor/AnalyzerSlots.h"
#include "GLDisplayComponent.h"
#include "Plot/FPSCounter.h"
#include "SpectrumPlot.h"

#include <array>
#include <memory>
#include <mutex>

class TavlinAudioProcessor;

/** The display of the Spectrum Analyzer and Frequency Response modes. It owns the measuring
    engine and its worker ("SpectrumAnalyzerThread"), which runs only while this component is
    on screen (GLDisplayComponent::isOnScreen()), and draws the engine's snapshot with a
    SpectrumPlot: rebuilt when the worker transformed a frame that changed the snapshot, or the
    layout or the mode's curves changed. A new frame is painted only then, or when the mouse,
    the zoom or the look changed: a settled spectrum (silence, a steady tone) costs no drawing.

    Threads: construction, destruction, setters and mouse callbacks run on the message thread;
    frameMayHaveChanged and paintFrame on the painter thread (or paintFrame on the message
    thread without OpenGL). */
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
    bool frameMayHaveChanged() override;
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
    std::atomic<bool> settingsPending { true }; // a cheap look at settingsChanged for the painter

    std::atomic<bool> mouseInside { false };
    std::atomic<float> mouseX { 0.0f }, mouseY { 0.0f };

    FPSCounter fpsCounter { false }; // read on the painter thread, only for the debug line

    /** What a frame shows besides the data and the layout: the mode's curves and axes, the
        look, the zoom, the mouse, the debug line. */
    using Look = std::array<float, 18>;
    static constexpr int curveFields = 11; // the first: the mode's curves and axes, which the paths follow
    Look currentLook() const;
    /** Painter: reads a newly transformed frame; true when it changed the snapshot. */
    bool takeSnapshot();

    // Painter only. The snapshots (half a megabyte each) come with the first frame painted.
    SpectrumPlot plot;
    std::unique_ptr<SpectrumSnapshot> snapshot, nextSnapshot;
    bool pendingRebuild = false;
    Look lookChecked {}, lookBuilt {};
    float builtScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
