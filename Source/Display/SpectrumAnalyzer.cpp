#include "SpectrumAnalyzer.h"

#include "Analysis/SpectrumModeSettings.h"
#include "Core/PluginProcessor.h"

SpectrumAnalyzer::SpectrumAnalyzer (TavlinAudioProcessor& processorToUse, SpeAnaOscilloParameter& parameterToUse,
                                    LockFreeQueue<float>& queueToUse)
    : processor (processorToUse), parameter (parameterToUse), queue (queueToUse), engine (parameterToUse, queueToUse)
{
    // The worker starts once the display is shown (showingChanged).
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    detachContext();
    engine.stopWorker();
}

void SpectrumAnalyzer::fftOrderChosen (int order)
{
    applyFFTOrderChoice (processor, order);
    engine.clear();
}

void SpectrumAnalyzer::setYAxis (const Axis& axis)
{
    {
        const std::lock_guard<std::mutex> lock (settingsLock);
        pendingY = axis;
    }
    resized();
}

void SpectrumAnalyzer::setYAxis2 (const Axis& axis)
{
    {
        const std::lock_guard<std::mutex> lock (settingsLock);
        pendingY2 = axis;
    }
    resized();
}

void SpectrumAnalyzer::setYTitles (const juce::String& left, const juce::String& right)
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    pendingTitles[0] = left;
    pendingTitles[1] = right;
    settingsChanged = true;
}

void SpectrumAnalyzer::resized()
{
    refreshZoom();
    const std::lock_guard<std::mutex> lock (settingsLock);
    pendingBounds = getLocalBounds();
    settingsChanged = true;
}

void SpectrumAnalyzer::showingChanged (bool onScreen)
{
    // Unseen, the worker stops rather than idling; the queue then fills and the audio path drops.
    engine.setActive (onScreen);
    if (onScreen)
        engine.startWorker();
    else
        engine.stopWorker();
}

void SpectrumAnalyzer::mouseMove (const juce::MouseEvent& e)
{
    mouseX.store (e.position.x);
    mouseY.store (e.position.y);
}

void SpectrumAnalyzer::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
    mouseInside.store (true);
}

void SpectrumAnalyzer::mouseExit (const juce::MouseEvent&)
{
    mouseInside.store (false);
}

void SpectrumAnalyzer::paintFrame (juce::Graphics& g, float rs)
{
    fpsCounter.touch();
    SpectrumPlot::Frame frame;
    frame.mode = &parameter.recordFor (processor.parameters.analysisMode.load());
    frame.translucent = parameter.translucent;
    frame.ui = getZoom();
    frame.rs = rs;
    if (mouseInside.load())
        frame.mouse = juce::Point<float> (mouseX.load(), mouseY.load());
    if (processor.showDebugInfo)
        frame.debugText = juce::String (fpsCounter.getFPS(), 1) + " fps, q = " + juce::String (queue.getNumReady());

    bool rebuild = engine.takeNewFrameFlag();
    {
        // try_lock: the painter never waits for the message thread; a missed change comes next frame.
        std::unique_lock<std::mutex> lock (settingsLock, std::try_to_lock);
        if (lock.owns_lock() && settingsChanged)
        {
            plot.setYAxis (pendingY);
            plot.setYAxis2 (pendingY2);
            plot.setYTitles (pendingTitles[0], pendingTitles[1]);
            plot.layout (pendingBounds, frame.ui);
            settingsChanged = false;
            rebuild = true;
        }
    }
    // Paths are in physical pixels: a new rendering scale needs them rebuilt too.
    if (rebuild || rs != builtScale)
    {
        engine.readSnapshot (snapshot);
        plot.rebuild (snapshot, frame);
        builtScale = rs;
    }

    plot.paint (g, frame);
}
