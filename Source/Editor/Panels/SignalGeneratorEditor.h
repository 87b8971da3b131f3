#pragma once

#include "Editor/AnalyzerSlots.h"
#include "Measurement/WaveFileCheck.h"
#include "OrloComponents.h"

#include <functional>
#include <memory>

class TavlinAudioProcessor;
class SpotHelpViewIF;
struct SignalGeneratorParameter;

/** The floating panel of the post window that sets up the test signal the pre instance plays.
    It edits the generator settings of the current analysis mode and publishes the whole record
    to the pre instance after every change.

    Message thread only. */
class SignalGeneratorEditor : public juce::Component, public ReflectingPanel
{
public:
    SignalGeneratorEditor (TavlinAudioProcessor& processor, SpotHelpViewIF& spotHelp);
    ~SignalGeneratorEditor() override;

    /** Loads the current mode's record into the controls, without change notifications. */
    void reflectParameterToGUI() override;

    /** Takes a file as the wave file (what the chooser hands over): refused files are
        reported through showMessage and change nothing. */
    WaveFileCheck::Outcome loadFile (const juce::File& file);

    /** Opens the file chooser, as the load button does. */
    void chooseFile();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows a refusal to the user; by default an asynchronous message box. Tests replace it. */
    std::function<void (const juce::String& message)> showMessage;

    // The controls, for tests and the window's screenshots.
    ComboBoxEx typeSelector;
    RotarySliderTypeA frequencyKnob, levelKnob, intervalKnob;
    SVGButton closeButton;
    juce::TextButton loadButton { "Load" };

private:
    SignalGeneratorParameter& settings();
    void publish();
    void setUpKnob (RotarySliderTypeA& knob, double min, double max, double step, int decimals, const juce::String& suffix,
                    const juce::String& help, std::function<void (double)> write);

    TavlinAudioProcessor& processor;
    SpotHelpViewIF& spotHelp;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalGeneratorEditor)
};
