#pragma once

#include "Editor/AnalyzerSlots.h"
#include "OrloComponents.h"
#include "Parameters/SpeAnaOscilloParameter.h"
#include "ScopePanelWidgets.h"

class TavlinAudioProcessor;
class Osilloscope;
class SpotHelpViewIF;

/** The panel beside the oscilloscope (Oscilloscope and Dynamics Test modes): display range and
    shift, vertical offset and scale of A and B, trigger mode and threshold, normal or envelope
    drawing, incremental display and the input-versus-output view. Every control writes the
    display record of the current mode at once; the record is the truth.

    Message thread only. */
class OsilloscopeControlComponents : public juce::Component, public ReflectingPanel
{
public:
    OsilloscopeControlComponents (TavlinAudioProcessor& processor, Osilloscope& oscilloscope,
                                  SpeAnaOscilloParameter& parameter, SpotHelpViewIF& spotHelp);
    ~OsilloscopeControlComponents() override;

    void reflectParameterToGUI() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    // Members in the order they are built: the frames first, so the controls lie on them.
    FancyFrame horizontalFrame { "Horizontal" }, verticalFrame { "Vertical" }, triggerFrame { "Trigger" },
        modeFrame { "Mode" }, ioFrame { "IO view" }, incFrame { "Inc. Disp." };
    RotarySliderTypeA rangeKnob;
    ContiguousTextButton shiftButtons { 2, 1, { "<", ">" }, 5.0f };
    RotarySliderTypeA yOffset1Knob, yOffset2Knob, yExg1Knob, yExg2Knob;
    RotarySliderTypeA threshKnob, ioScaleKnob;
    ComboBoxEx triggerModeBox;
    juce::Label positionLabel { "Position", "Position" }, scaleLabel { "Scale", "Scale" };
    ContiguousSVGRadioButton modeButton;
    SlideToggleButton incToggle, ioToggle;

private:
    using Record = SpeAnaOscilloParameter::ModeDependentParameter;

    Record& currentRecord();
    void setUpKnob (RotarySliderTypeA&, double min, double max, double initial, int decimals, const juce::String& suffix,
                    juce::Colour fill, const juce::String& help, std::function<void (Record&, double)> write);
    void shift (int column);

    TavlinAudioProcessor& processor;
    Osilloscope& oscilloscope;
    SpeAnaOscilloParameter& parameter;
    SpotHelpViewIF& spotHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OsilloscopeControlComponents)
};
