// Switching between the four analysis modes of the post window.
#include "PluginEditor.h"

#include "Analysis/SpectrumModeSettings.h"
#include "Core/PluginProcessor.h"

#include <algorithm>

namespace
{
using Toggle = AnalyzerHeaderControl::Toggle;

// One row per analysis mode. It sets which display shows, how the spectrum is set up, whether the
// generator panel is hidden, and which window switches and the generator icon are enabled.
struct ModeSetup
{
    bool spectrumShown;
    bool scopeShown;
    bool frequencyResponse; // spectrum settings: B triggers frames, one FFT, no window
    bool generatorPanelHidden;
    bool inputSwitch, outputSwitch, generatorIcon;
};

// Row order must follow the mode numbers, because configureMeasurementEquipment and
// showDisplaysOfMode index this table by the mode directly.
constexpr ModeSetup modeSetups[] = {
    // spectrum scope  FR     panel  input  output generator
    { true, false, false, false, true, true, true },     // Spectrum Analyzer
    { false, true, false, false, true, true, true },     // Oscilloscope
    { true, false, true, true, false, false, false },    // Frequency Response
    { false, true, false, false, false, false, true },   // Dynamics Test
};

void configureHeader (AnalyzerHeaderControl& header, bool frequencyResponse)
{
    // Default captions first, so that captions set for another mode do not carry over.
    header.restoreToggleButtonCaption();

    // Lays out exactly the listed toggles among these six and marks the others as not laid out;
    // the new layout takes effect through reflectParameterToGUI at the end.
    const auto layOut = [&header] (std::initializer_list<Toggle> shown)
    {
        for (const auto t : { Toggle::toggleA, Toggle::toggleB, Toggle::toggleDiff, Toggle::togglePhaseA,
                              Toggle::toggleDiffPhase, Toggle::toggleDiffPower })
            header.setToggleLaidOut (t, std::find (shown.begin(), shown.end(), t) != shown.end());
    };

    if (frequencyResponse)
    {
        layOut ({ Toggle::toggleDiff, Toggle::toggleDiffPhase });
        header.setToggleCaption (Toggle::toggleDiff, "Gain");
        header.setToggleCaption (Toggle::toggleDiffPhase, "Phase");
    }
    else
    {
        layOut ({ Toggle::toggleA, Toggle::toggleB, Toggle::toggleDiff });
        header.setToggleCaption (Toggle::toggleA, "Processed");
        header.setToggleCaption (Toggle::toggleB, "Bypassed");
    }

    header.reflectParameterToGUI();
}
} // namespace

// Applies a mode to the editor. It records the mode, shows its displays, reconfigures the
// spectrum, header, scope controls and generator panel, and sets the window's switch flags. When
// publish is true, the mode's shared settings are also sent to the processor.
void TavlinAudioProcessorEditor::configureMeasurementEquipment (int mode, bool publish)
{
    auto& p = processor.parameters;

    // A pre instance changes nothing, not even the stored mode.
    if (p.isPre)
        return;

    // Written only on change: the audio thread reads the field without a lock.
    if (p.analysisMode != mode)
        p.analysisMode = mode;

    // An unknown mode is still stored but only triggers a repaint; the displays and controls keep
    // their previous setup.
    if (! juce::isPositiveAndBelow (mode, (int) std::size (modeSetups)))
    {
        repaint();
        return;
    }

    const auto& setup = modeSetups[mode];
    auto& record = *p.parameterForMode[mode];

    showDisplaysOfMode();

    if (auto* c = analyzer.oscilloscope.get(); c != nullptr && setup.scopeShown)
        c->resized();

    if (setup.spectrumShown && analyzer.spectrum != nullptr)
    {
        auto& spectrum = *analyzer.spectrum;
        // Frequency response lets channel B trigger frames and uses one FFT, no window, and gain
        // and phase axes. The spectrum analyzer mode uses two FFTs, a window, and level and
        // difference axes. clear() drops curves drawn under the old setup.
        const auto fr = setup.frequencyResponse;
        spectrum.setChannelBAsFFTTrigger (fr);
        spectrum.setParallelFFT (fr ? 1 : 2);
        spectrum.setUseWindow (! fr);
        spectrum.setYAxis (fr ? gainAxis : levelAxis);
        spectrum.setYAxis2 (fr ? phaseAxis : gainAxis);
        spectrum.setYTitles ("Gain[dB]", fr ? "Phase[deg]" : "Diff[dB]");
        spectrum.clear();
    }

    if (publish)
        processor.publishSharedParam (record.shared);

    if (analyzer.header != nullptr)
        configureHeader (*analyzer.header, setup.frequencyResponse);

    if (setup.scopeShown && analyzer.scopeControls != nullptr)
        analyzer.scopeControls->reflectParameterToGUI();

    if (auto* panel = analyzer.signalGeneratorPanel.get())
    {
        // Frequency response hides the panel; the other modes only refresh its controls and leave
        // its visibility as it was.
        if (setup.generatorPanelHidden)
            panel->setVisible (false);
        else if (analyzer.generatorPanel != nullptr)
            analyzer.generatorPanel->reflectParameterToGUI();
    }

    reflectParameterToGUI();
    // Set after reflectParameterToGUI and read by the repaint that follows.
    inputSwitchEnabled = setup.inputSwitch;
    outputSwitchEnabled = setup.outputSwitch;
    generatorIconEnabled = setup.generatorIcon;

    repaint();
}

void TavlinAudioProcessorEditor::showDisplaysOfMode()
{
    const auto& p = processor.parameters;
    const auto mode = p.analysisMode.load();
    const auto known = juce::isPositiveAndBelow (mode, (int) std::size (modeSetups));
    const auto shown = ! p.isPre && p.withAnalyzers && known;
    // The index falls back to 0 so the table is never read out of range, though shown is already
    // false in that case.
    const auto spectrumShown = shown && modeSetups[known ? mode : 0].spectrumShown;
    const auto scopeShown = shown && modeSetups[known ? mode : 0].scopeShown;

    if (auto* c = analyzer.spectrumAnalyzer.get())
        c->setVisible (spectrumShown);

    for (auto* c : { analyzer.oscilloscope.get(), analyzer.oscilloscopeControls.get() })
        if (c != nullptr)
            c->setVisible (scopeShown);
}

void TavlinAudioProcessorEditor::retimeFrequencyResponse (bool publish)
{
    auto& p = processor.parameters;

    // Publishes only when retiming changed the impulse train, publishing was asked for, and the
    // post instance is in frequency response mode.
    if (retimeImpulseTrain (processor) && publish && ! p.isPre && p.analysisMode == AnalysisFrequencyResponse)
        processor.publishSharedParam (p.parameterForMode[AnalysisFrequencyResponse]->shared);
}

void TavlinAudioProcessorEditor::onFftOrderChanged (int fftOrder)
{
    applyFFTOrderChoice (processor, fftOrder);

    // Spectra computed at the old FFT size are cleared.
    if (analyzer.spectrum != nullptr)
        analyzer.spectrum->clear();
}
