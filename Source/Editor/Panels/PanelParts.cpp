/*
 * Builds the analyzer window's panels into the slots of an AnalyzerParts: the signal generator
 * panel always, then the analyzer header and the oscilloscope panel, which need both displays to
 * be already made.
 */
#include "PanelParts.h"

#include "AnalyzerHeaderComponents.h"
#include "Core/PluginProcessor.h"
#include "Display/Osilloscope.h"
#include "Display/SpectrumAnalyzer.h"
#include "OsilloscopeControlComponents.h"
#include "SignalGeneratorEditor.h"

void addPanels (AnalyzerParts& parts, TavlinAudioProcessor& processor, SpotHelpViewIF& spotHelp)
{
    parts.generatorPanel = AnalyzerParts::adopt<SignalGeneratorEditor, ReflectingPanel> (
        parts.signalGeneratorPanel, std::make_unique<SignalGeneratorEditor> (processor, spotHelp));

    // Both casts must succeed; a missing slot or a display of another type leaves the window with
    // the generator panel only.
    auto* spectrum = dynamic_cast<SpectrumAnalyzer*> (parts.spectrumAnalyzer.get());
    auto* scope = dynamic_cast<Osilloscope*> (parts.oscilloscope.get());

    if (spectrum == nullptr || scope == nullptr)
        return;

    // The header and the oscilloscope panel are handed the same settings object, taken from the
    // processor's parameters.
    auto& settings = processor.parameters.speAnaOscillo;
    parts.header = AnalyzerParts::adopt<AnalyzerHeaderComponents, AnalyzerHeaderControl> (
        parts.analyzerHeader, std::make_unique<AnalyzerHeaderComponents> (processor, *spectrum, *scope, settings, spotHelp));
    parts.scopeControls = AnalyzerParts::adopt<OsilloscopeControlComponents, ReflectingPanel> (
        parts.oscilloscopeControls, std::make_unique<OsilloscopeControlComponents> (processor, *scope, settings, spotHelp));
}
