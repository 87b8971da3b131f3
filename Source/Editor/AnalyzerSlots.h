#pragma once

#include "Plot/Axis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TavlinAudioProcessor;
class SpotHelpViewIF;

/** What the mode configuration asks of the spectrum and frequency-response display.
    Message thread only. */
class SpectrumDisplayControl
{
public:
    virtual ~SpectrumDisplayControl() = default;
    virtual void prepare (double sampleRate) = 0;
    virtual void setChannelBAsFFTTrigger (bool) = 0;
    virtual void setParallelFFT (int) = 0;
    virtual void setUseWindow (bool) = 0;
    /** Puts the transform of the stored FFT order in use (after a restore). */
    virtual void updateFFTObject() = 0;
    virtual void setYAxis (const Axis&) = 0;
    virtual void setYAxis2 (const Axis&) = 0;
    virtual void setYTitles (const juce::String& left, const juce::String& right) = 0;
    virtual void clear() = 0;
};

/** What the editor asks of the oscilloscope display. Message thread only. */
class ScopeDisplayControl
{
public:
    virtual ~ScopeDisplayControl() = default;
    virtual void prepare (double sampleRate, bool force) = 0;
};

/** A panel that copies the parameters of the current mode into its controls. */
class ReflectingPanel
{
public:
    virtual ~ReflectingPanel() = default;
    virtual void reflectParameterToGUI() = 0;
};

/** The header strip above the displays, as the mode configuration drives it. */
class AnalyzerHeaderControl : public ReflectingPanel
{
public:
    enum Toggle
    {
        toggleA,
        toggleB,
        toggleDiff,
        togglePhaseA,
        togglePhaseB,
        toggleDiffPhase,
        toggleDiffPower
    };

    /** Puts back the default captions ("A", "B", "Diff", ...) and "Log scale freq". */
    virtual void restoreToggleButtonCaption() = 0;
    /** Whether resized gives the toggle a place. */
    virtual void setToggleLaidOut (Toggle, bool) = 0;
    virtual void setToggleCaption (Toggle, const juce::String&) = 0;

    /** Called with the FFT order (log2 of the length) the user picked. */
    std::function<void (int fftOrder)> onFftOrderChanged;
};

/** The displays and panels of the analyzer area and the generator panel: each a component
    plus the control face the editor drives. Parts not built yet stay empty, and the editor
    leaves their place in the window empty. */
struct AnalyzerParts
{
    std::unique_ptr<juce::Component> spectrumAnalyzer;
    SpectrumDisplayControl* spectrum = nullptr;

    std::unique_ptr<juce::Component> oscilloscope;
    ScopeDisplayControl* scope = nullptr;

    std::unique_ptr<juce::Component> analyzerHeader;
    AnalyzerHeaderControl* header = nullptr;

    std::unique_ptr<juce::Component> oscilloscopeControls;
    ReflectingPanel* scopeControls = nullptr;

    std::unique_ptr<juce::Component> signalGeneratorPanel;
    ReflectingPanel* generatorPanel = nullptr;

    /** Stops the display workers and render contexts, then deletes the displays and panels. */
    void release();

    /** Typed helper: stores the component and its control face from one object. */
    template <typename T, typename Face>
    static Face* adopt (std::unique_ptr<juce::Component>& slot, std::unique_ptr<T> part)
    {
        Face* face = part.get();
        slot = std::move (part);
        return face;
    }
};

/** Builds the parts for a window. Called once by the editor's constructor. */
using AnalyzerPartsFactory = std::function<AnalyzerParts (TavlinAudioProcessor&, SpotHelpViewIF&)>;

/** The parts the plug-in ships with today. */
AnalyzerParts makeAnalyzerParts (TavlinAudioProcessor&, SpotHelpViewIF&);
