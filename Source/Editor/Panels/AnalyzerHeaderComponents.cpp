/*
 * Builds the strip of analysis controls above the displays and writes every change straight into
 * the shared analyzer settings. Through flagOf, the seven curve toggles are bound to member
 * pointers of a per-mode record. currentRecord picks that record from the processor's current
 * analysis mode at each use, so the same buttons edit different records as the mode changes.
 * reflectParameterToGUI reads the settings back without sending notifications, and resized lays
 * out only the toggles marked by setToggleLaidOut.
 */
#include "AnalyzerHeaderComponents.h"

#include "Core/PluginProcessor.h"
#include "Display/SpectrumAnalyzer.h"
#include "Editor/SpotHelp.h"
#include "PanelScale.h"

namespace
{
// Both tables are indexed by the Toggle value and must hold numToggles entries in that order; the
// widths are unscaled.
const char* const defaultCaptions[] = { "A", "B", "Diff", "PhaseA", "PhaseB", "Diff Phase", "Diff Power" };
constexpr int toggleWidths[] = { 85, 85, 60, 60, 60, 60, 80 };

void wireHelp (ComboBoxEx& box, SpotHelpViewIF& help, const juce::String& text)
{
    box.onMouseEnterExit = [&help, text] (bool entered) { help.setSpotHelpMessage (entered ? text : juce::String()); };
}
} // namespace

AnalyzerHeaderComponents::AnalyzerHeaderComponents (TavlinAudioProcessor& owner, SpectrumAnalyzer& spectrum, Osilloscope&,
                                                    SpeAnaOscilloParameter& settings, SpotHelpViewIF& help)
    : processor (owner), analyzer (spectrum), parameter (settings), spotHelp (help)
{
    addAndMakeVisible (targetLabel);

    targetSelector.addItem ("L+R", 1);
    targetSelector.addItem ("L", 2);
    targetSelector.addItem ("R", 3);
    targetSelector.addItem ("S", 4);
    // The analyzer reads the target at its next sample.
    targetSelector.onChange = [this] { parameter.chmode = targetSelector.getSelectedId(); };
    wireHelp (targetSelector, spotHelp, "Analysis target channel. S is the difference of L and R ( L - R ).");
    addAndMakeVisible (targetSelector);

    addAndMakeVisible (fftLabel);

    // Each item's id is the FFT order and its text is the size, so order 10 shows 1024.
    for (int order = SpeAnaOscilloParameter::minFftOrder; order <= SpeAnaOscilloParameter::maxFftOrder; ++order)
        fftSelector.addItem (juce::String (1 << order), order);

    fftSelector.onChange = [this]
    {
        const auto order = fftSelector.getSelectedId();
        parameter.fftOrder = order;
        // The settings and the spectrum's FFT are both updated before the editor's callback runs.
        analyzer.updateFFTObject();

        if (onFftOrderChanged)
            onFftOrderChanged (order);
    };
    wireHelp (fftSelector, spotHelp, "FFT Size used for spectrum analyzer and frequency response.");
    addAndMakeVisible (fftSelector);

    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];
        const auto flag = flagOf ((Toggle) i);
        // The member pointer is fixed per button, but the record is looked up at click time, so a
        // click edits the mode that is current then.
        toggle.onClick = [this, &toggle, flag] { currentRecord().*flag = toggle.getToggleState(); };
        addAndMakeVisible (toggle);
    }

    addAndMakeVisible (logScaleToggle);
    restoreToggleButtonCaption();
    reflectParameterToGUI();
}

RelaxedAtomic<bool> AnalyzerHeaderComponents::Record::*AnalyzerHeaderComponents::flagOf (Toggle t)
{
    switch (t)
    {
        case toggleA: return &Record::showA;
        case toggleB: return &Record::showB;
        case toggleDiff: return &Record::showDiff;
        case togglePhaseA: return &Record::showAPhase;
        case togglePhaseB: return &Record::showBPhase;
        case toggleDiffPhase: return &Record::showPhaseDiff;
        case toggleDiffPower: return &Record::showDiffPower;
    }

    // Reached only for a value outside the enum.
    return &Record::showA;
}

AnalyzerHeaderComponents::Record& AnalyzerHeaderComponents::currentRecord()
{
    return parameter.recordFor (processor.parameters.analysisMode.load());
}

void AnalyzerHeaderComponents::reflectParameterToGUI()
{
    fftSelector.setSelectedId (parameter.fftOrder, juce::dontSendNotification);
    targetSelector.setSelectedId (parameter.chmode.load(), juce::dontSendNotification);

    const auto& record = currentRecord();

    for (int i = 0; i < numToggles; ++i)
        toggles[(size_t) i].setToggleState (record.*flagOf ((Toggle) i), juce::dontSendNotification);

    // Without a parent the bounds are not final yet, so layout waits for the next resized.
    if (getParentComponent() != nullptr)
        resized();
}

void AnalyzerHeaderComponents::restoreToggleButtonCaption()
{
    for (int i = 0; i < numToggles; ++i)
        toggles[(size_t) i].setButtonText (defaultCaptions[i]);

    logScaleToggle.setButtonText ("Log scale freq");
}

void AnalyzerHeaderComponents::setToggleLaidOut (Toggle t, bool laidOut)
{
    // Only stores the flag; the toggle moves at the next resized.
    toggleVisible[(size_t) t] = laidOut;
}

void AnalyzerHeaderComponents::setToggleCaption (Toggle t, const juce::String& caption)
{
    toggles[(size_t) t].setButtonText (caption);
}

void AnalyzerHeaderComponents::resized()
{
    const auto ui = panelScale (*this);
    auto area = getLocalBounds();
    // Widths are unscaled, so at a scale of 1.5 a width of 60 takes 90.
    const auto take = [&area, ui] (int width) { return area.removeFromLeft ((int) ((float) width * ui)); };

    targetLabel.setBounds (take (60));
    targetSelector.setBounds (take (60));
    take (5);
    fftLabel.setBounds (take (60));
    fftSelector.setBounds (take (60));
    take (5);

    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];

        if (! toggleVisible[(size_t) i])
        {
            toggle.setBounds ({});
            continue;
        }

        // At least the usual width, more where the caption the mode gave needs it.
        toggle.setBounds (area.withWidth (0));
        // Setting a zero width and then fitting to the caption measures the text. The toggle gets
        // the larger of that width and its usual width, so a long caption such as one set by a
        // mode is not cut.
        toggle.changeWidthToFitText();
        toggle.setBounds (area.removeFromLeft (juce::jmax (toggle.getWidth(), (int) ((float) toggleWidths[i] * ui))));
    }
}
