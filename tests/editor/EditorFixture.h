/*
 * Provides the editor tests' common setup: a processor prepared at 48 kHz with 512-sample blocks
 * in signal group 5, and a window built on demand. The window's analyzer slots are filled with
 * recording components that implement the display, header and panel interfaces. These components
 * only store arguments or count calls, so tests can check what the window asked of each part. open
 * writes the face, analyzer and scale parameters before building the window. The parts factory
 * fills a Recorders struct with raw pointers that stay valid until the window is destroyed.
 */
#pragma once

#include "../gui/GuiTestHelpers.h"

#include "Core/PluginProcessor.h"
#include "Editor/PluginEditor.h"

#include <map>
#include <memory>
#include <vector>

namespace tavlin::test
{
/** Stands in for the analyzer displays and panels and records what the window asks of them. */
struct SpectrumRecorder : juce::Component, SpectrumDisplayControl
{
    void prepare (double rate) override { preparedRate = rate; }
    void setChannelBAsFFTTrigger (bool v) override { channelBAsTrigger = v; }
    void setParallelFFT (int v) override { parallel = v; }
    void setUseWindow (bool v) override { useWindow = v; }
    // Only the start and end values of each axis are kept.
    void setYAxis (const Axis& a) override { left = { a.startValue, a.endValue }; }
    void setYAxis2 (const Axis& a) override { right = { a.startValue, a.endValue }; }
    void setYTitles (const juce::String& l, const juce::String& r) override { titles = { l, r }; }
    // clear and updateFFTObject only count calls, so tests can see how many clears and transform
    // rebuilds were requested.
    void clear() override { ++clears; }
    void updateFFTObject() override { ++fftRebuilds; }

    double preparedRate = 0.0;
    bool channelBAsTrigger = false, useWindow = false;
    int parallel = 0, clears = 0, fftRebuilds = 0;
    std::pair<float, float> left, right;
    std::pair<juce::String, juce::String> titles;
};

struct ScopeRecorder : juce::Component, ScopeDisplayControl
{
    // Each prepare is kept in call order with its force flag, so a test can tell the first, forced
    // call from later ones.
    void prepare (double rate, bool force) override { prepares.push_back ({ rate, force }); }
    // Counts layout passes; no children are arranged.
    void resized() override { ++layouts; }

    std::vector<std::pair<double, bool>> prepares;
    int layouts = 0;
};

struct PanelRecorder : juce::Component, ReflectingPanel
{
    void reflectParameterToGUI() override { ++reflections; }
    int reflections = 0;
};

struct HeaderRecorder : juce::Component, AnalyzerHeaderControl
{
    // Filling the captions here means a caption lookup works even before the window asks for them
    // to be restored.
    HeaderRecorder() { restoreToggleButtonCaption(); }

    void restoreToggleButtonCaption() override
    {
        captions = { { toggleA, "A" }, { toggleB, "B" }, { toggleDiff, "Diff" }, { togglePhaseA, "PhaseA" },
                     { togglePhaseB, "PhaseB" }, { toggleDiffPhase, "Diff Phase" }, { toggleDiffPower, "Diff Power" } };
    }
    void setToggleLaidOut (Toggle t, bool v) override { laidOut[t] = v; }
    void setToggleCaption (Toggle t, const juce::String& c) override { captions[t] = c; }
    void reflectParameterToGUI() override { ++reflections; }

    // Lists the toggles whose last layout call was true. std::map keeps them in Toggle enum order,
    // not in call order.
    std::vector<Toggle> shownToggles() const
    {
        std::vector<Toggle> shown;
        for (const auto& [t, v] : laidOut)
            if (v)
                shown.push_back (t);
        return shown;
    }

    // PhaseB starts out explicitly not laid out. Other toggles have no entry until
    // setToggleLaidOut is called, and shownToggles treats both cases alike.
    std::map<Toggle, bool> laidOut { { togglePhaseB, false } };
    std::map<Toggle, juce::String> captions;
    int reflections = 0;
};

/** The raw pointers of the recorders the window owns. */
struct Recorders
{
    SpectrumRecorder* spectrum = nullptr;
    ScopeRecorder* scope = nullptr;
    HeaderRecorder* header = nullptr;
    PanelRecorder* scopeControls = nullptr;
    PanelRecorder* generator = nullptr;
};

inline AnalyzerPartsFactory recordingParts (Recorders& r)
{
    // The lambda captures r by reference, so the Recorders object must outlive every window
    // construction that calls this factory; in the fixture both are members.
    return [&r] (TavlinAudioProcessor&, SpotHelpViewIF&)
    {
        AnalyzerParts parts;
        auto spectrum = std::make_unique<SpectrumRecorder>();
        auto scope = std::make_unique<ScopeRecorder>();
        auto header = std::make_unique<HeaderRecorder>();
        auto controls = std::make_unique<PanelRecorder>();
        auto generator = std::make_unique<PanelRecorder>();
        // The raw pointers are taken before the unique_ptrs are moved, because the moved-from
        // pointers are empty afterwards.
        r = { spectrum.get(), scope.get(), header.get(), controls.get(), generator.get() };
        // Each adopt call names the concrete and interface types and gets the component slot and
        // the recorder; its result goes into the matching interface member.
        parts.spectrum = AnalyzerParts::adopt<SpectrumRecorder, SpectrumDisplayControl> (parts.spectrumAnalyzer, std::move (spectrum));
        parts.scope = AnalyzerParts::adopt<ScopeRecorder, ScopeDisplayControl> (parts.oscilloscope, std::move (scope));
        parts.header = AnalyzerParts::adopt<HeaderRecorder, AnalyzerHeaderControl> (parts.analyzerHeader, std::move (header));
        parts.scopeControls = AnalyzerParts::adopt<PanelRecorder, ReflectingPanel> (parts.oscilloscopeControls, std::move (controls));
        parts.generatorPanel = AnalyzerParts::adopt<PanelRecorder, ReflectingPanel> (parts.signalGeneratorPanel, std::move (generator));
        return parts;
    };
}

/** A prepared processor (48 kHz) and its window, with recorders in the analyzer slots.
    The exchange area is process-wide; each test starts from a clean signal word. */
class EditorFixture : public testing::Test
{
protected:
    static constexpr int group = 5;

    void SetUp() override
    {
        // The rate and block size are set before prepareToPlay, and the display tests expect this
        // 48000 Hz.
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        processor.parameters.group = group;
        // The signalling arrays are static and indexed by group, so group 5's entries are reset
        // before each test: the generic word to 0 and the int word to -1.
        TavlinAudioProcessor::genericSignalling[group].store (0);
        TavlinAudioProcessor::intSignalling[group].store (-1);
    }

    // The window is destroyed while the processor still exists; from here on the recorder pointers
    // are invalid.
    void TearDown() override { editor.reset(); }

    /** Opens the window as a post (or pre) instance, analyzer area as given. */
    TavlinAudioProcessorEditor& open (bool isPre = false, bool withAnalyzers = true, int scalePercent = 100)
    {
        // These are written before construction because tests read the window's size and face
        // right after open. Calling open again replaces the previous window.
        processor.parameters.isPre = isPre;
        processor.parameters.withAnalyzers = withAnalyzers;
        processor.parameters.scalePercent = scalePercent;
        // Holding its slot, as in a host: only then does a post window speak to its pre instance.
        processor.connection.onClock();
        editor = std::make_unique<TavlinAudioProcessorEditor> (processor, recordingParts (recorders));
        return *editor;
    }

    /** Mouse event in the window at unscaled diagram coordinates. */
    juce::MouseEvent at (juce::Point<float> unscaled, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Coordinates are multiplied by the scale: (90, 142.5) at 200 % becomes (180, 285).
        const auto p = unscaled * ((float) processor.parameters.scalePercent / 100.0f);
        return mouseAt (*editor, p, p, mods);
    }

    // Reads the process-wide generic word for the fixture's group; it stays 0 after SetUp until
    // something is signalled.
    uint32_t signalWord() const { return TavlinAudioProcessor::genericSignalling[group].load(); }

    TavlinAudioProcessor processor;
    Recorders recorders;
    std::unique_ptr<TavlinAudioProcessorEditor> editor;
};

/** Runs the message loop for a while (deferred callbacks, timers). */
inline void pumpMessages (int milliseconds)
{
    // Blocks the test for the given time while deferred callbacks and timers run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace tavlin::test
