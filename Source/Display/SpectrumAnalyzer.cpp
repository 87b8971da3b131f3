/*
 * Carries settings, mouse and data from the message thread to the painter and decides when the
 * plot's paths must be rebuilt. Setters and resized() store axes, titles and bounds under
 * settingsLock and raise settingsPending. The painter polls frameMayHaveChanged(), then
 * paintFrame() takes those settings over with a try_lock, pulls the engine's latest snapshot and
 * rebuilds only when the data, the layout, the curve part of the look or the rendering scale
 * changed. Two snapshot buffers are swapped, so a repeated frame is found by comparison without
 * reallocating.
 */
#include "SpectrumAnalyzer.h"

#include "Analysis/SpectrumModeSettings.h"
#include "Core/PluginProcessor.h"

#include <algorithm>
#include <utility>

SpectrumAnalyzer::SpectrumAnalyzer (TavlinAudioProcessor& processorToUse, SpeAnaOscilloParameter& parameterToUse,
                                    LockFreeQueue<float>& queueToUse)
    : processor (processorToUse), parameter (parameterToUse), queue (queueToUse), engine (parameterToUse, queueToUse)
{
    // The worker starts once the display is shown (showingChanged).
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // Teardown order: the display context first, then the engine's worker, both before the engine
    // member itself is destroyed.
    detachContext();
    engine.stopWorker();
}

void SpectrumAnalyzer::fftOrderChosen (int order)
{
    applyFFTOrderChoice (processor, order);
    // The averages are cleared after the new order is applied, so no frame measured at the old
    // size stays in them.
    engine.clear();
}

void SpectrumAnalyzer::setYAxis (const Axis& axis)
{
    {
        const std::lock_guard<std::mutex> lock (settingsLock);
        // The lock is released before resized() runs: resized() takes the same non-recursive
        // std::mutex, so calling it inside this scope would deadlock.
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
    // Titles change no pixel range, so unlike the axis setters this raises the flags itself
    // instead of going through resized().
    const std::lock_guard<std::mutex> lock (settingsLock);
    pendingTitles[0] = left;
    pendingTitles[1] = right;
    settingsChanged = true;
    settingsPending.store (true);
}

void SpectrumAnalyzer::resized()
{
    // The zoom is refreshed before the bounds are taken; the bounds stay logical and
    // SpectrumPlot::layout scales its margins by the zoom.
    refreshZoom();
    const std::lock_guard<std::mutex> lock (settingsLock);
    pendingBounds = getLocalBounds();
    settingsChanged = true;
    settingsPending.store (true);
}

void SpectrumAnalyzer::showingChanged (bool onScreen)
{
    runWhileOnScreen (engine, onScreen);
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

SpectrumAnalyzer::Look SpectrumAnalyzer::currentLook() const
{
    const auto& r = parameter.recordFor (processor.parameters.analysisMode.load());
    // The field order matters: the first curveFields (11) entries are the curve switches and axes
    // that paintFrame compares. Outside the component the mouse fields are 0, so stored moves no
    // longer alter the look and a still display stays unpainted.
    const auto inside = mouseInside.load();
    return { (float) r.showA, (float) r.showB, (float) r.showAPhase, (float) r.showBPhase, (float) r.showDiff,
             (float) r.showPhaseDiff, (float) r.showDiffPower, (float) r.yaxisA, (float) r.yaxisB, (float) r.phaseAxis,
             (float) r.diffAxis, (float) parameter.translucent, (float) processor.parameters.analysisMode.load(), getZoom(),
             (float) inside, inside ? mouseX.load() : 0.0f, inside ? mouseY.load() : 0.0f, (float) processor.showDebugInfo };
}

namespace
{
bool sameSnapshot (const SpectrumSnapshot& a, const SpectrumSnapshot& b)
{
    // Header fields first, then exact float equality over the first numBins entries of each
    // vector; both snapshots must hold at least numBins values per vector.
    if (a.fftSize != b.fftSize || a.numBins != b.numBins || a.sampleRate != b.sampleRate || a.windowed != b.windowed
        || a.slope != b.slope)
        return false;

    const auto n = (size_t) a.numBins;
    const auto same = [n] (const std::vector<float>& x, const std::vector<float>& y) { return std::equal (x.begin(), x.begin() + (long) n, y.begin()); };
    return same (a.frequency, b.frequency) && same (a.levelA, b.levelA) && same (a.levelB, b.levelB)
           && same (a.phaseA, b.phaseA) && same (a.phaseB, b.phaseB) && same (a.phaseDifference, b.phaseDifference);
}
} // namespace

bool SpectrumAnalyzer::takeSnapshot()
{
    if (snapshot == nullptr)
    {
        snapshot = std::make_unique<SpectrumSnapshot>();
        nextSnapshot = std::make_unique<SpectrumSnapshot>();
        // The pending flag is consumed so the frame read here is not taken a second time;
        // returning true makes the first paint always build the paths.
        engine.takeNewFrameFlag();
        engine.readSnapshot (*snapshot);
        return true;
    }

    if (! engine.takeNewFrameFlag())
        return false;

    // Silence or a settled average gives the same values frame after frame: nothing to redraw.
    engine.readSnapshot (*nextSnapshot);
    if (sameSnapshot (*nextSnapshot, *snapshot))
        return false;

    // The old snapshot becomes the buffer for the next read, so neither allocates again.
    std::swap (snapshot, nextSnapshot);
    return true;
}

bool SpectrumAnalyzer::frameMayHaveChanged()
{
    // takeSnapshot() consumes the engine's flag, so its result is kept in pendingRebuild for
    // paintFrame; it stands first so the || never skips it.
    pendingRebuild = takeSnapshot() || pendingRebuild;
    const auto look = currentLook();
    // lookChecked only decides whether to paint; lookBuilt in paintFrame separately decides
    // whether to rebuild.
    const auto lookChanged = look != lookChecked;
    lookChecked = look;
    // The debug line counts frames and the queue: it changes all the time.
    return pendingRebuild || lookChanged || settingsPending.load() || processor.showDebugInfo;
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
    {
        fpsCounter.timerCallback();
        frame.debugText = juce::String (fpsCounter.getFPS(), 1) + " fps, q = " + juce::String (queue.getNumReady());
    }

    // A frame that arrived after frameMayHaveChanged is picked up here too; snapshot is non-null
    // afterwards because the first call allocates it.
    bool rebuild = takeSnapshot() || std::exchange (pendingRebuild, false);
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
            settingsPending.store (false);
            rebuild = true;
        }
    }
    // The curves follow the mode's switches and axes at once, not at the next transformed frame.
    const auto look = currentLook();
    // Only the curve fields force a rebuild; a mouse or debug change repaints the existing paths.
    if (! std::equal (look.begin(), look.begin() + curveFields, lookBuilt.begin()))
        rebuild = true;
    lookBuilt = look;

    // Paths are in physical pixels: a new rendering scale needs them rebuilt too.
    if (rebuild || rs != builtScale)
    {
        plot.rebuild (*snapshot, frame);
        builtScale = rs;
    }

    plot.paint (g, frame);
}
