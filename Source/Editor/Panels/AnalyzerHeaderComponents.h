#pragma once

#include "Editor/AnalyzerSlots.h"
#include "OrloComponents.h"
#include "Parameters/SpeAnaOscilloParameter.h"

#include <array>

class TavlinAudioProcessor;
class SpectrumAnalyzer;
class Osilloscope;
class SpotHelpViewIF;

/** The strip above the displays: analysis target channel, FFT size and the curve toggles of the
    current analysis mode. Every change is written straight into the analyzer settings; the
    toggles edit the display record of the current mode only.

    Message thread only. */
class AnalyzerHeaderComponents : public juce::Component, public AnalyzerHeaderControl
{
public:
    AnalyzerHeaderComponents (TavlinAudioProcessor& processor, SpectrumAnalyzer& analyzer, Osilloscope& oscilloscope,
                              SpeAnaOscilloParameter& parameter, SpotHelpViewIF& spotHelp);

    void reflectParameterToGUI() override;
    void restoreToggleButtonCaption() override;
    void setToggleLaidOut (Toggle, bool) override;
    void setToggleCaption (Toggle, const juce::String&) override;

    void resized() override;

    juce::ToggleButton& getToggle (Toggle t) noexcept { return toggles[(size_t) t]; }
    bool isToggleLaidOut (Toggle t) const noexcept { return toggleVisible[(size_t) t]; }

    juce::Label targetLabel { "Analysis Target:", "Target:" };
    ComboBoxEx targetSelector;
    juce::Label fftLabel { "FFT Size", "FFT Size:" };
    ComboBoxEx fftSelector;

private:
    static constexpr int numToggles = 7;
    using Record = SpeAnaOscilloParameter::ModeDependentParameter;

    Record& currentRecord();
    static RelaxedAtomic<bool> Record::*flagOf (Toggle);

    std::array<juce::ToggleButton, numToggles> toggles;
    std::array<bool, numToggles> toggleVisible {};
    // Offered by the maker's header but never placed: the frequency axis is always logarithmic.
    juce::ToggleButton logScaleToggle { "Log scale freq" };

    TavlinAudioProcessor& processor;
    SpectrumAnalyzer& analyzer;
    SpeAnaOscilloParameter& parameter;
    SpotHelpViewIF& spotHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerHeaderComponents)
};
