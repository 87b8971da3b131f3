#include "AnalyzerSlots.h"

#include "Core/PluginProcessor.h"
#include "Display/Osilloscope.h"
#include "Display/SpectrumAnalyzer.h"
#include "Panels/PanelParts.h"

void AnalyzerParts::release()
{
    // Each display stops its worker and render context in its destructor, before anything
    // else of the window goes.
    spectrumAnalyzer.reset();
    spectrum = nullptr;
    analyzerHeader.reset();
    header = nullptr;
    oscilloscope.reset();
    scope = nullptr;
    oscilloscopeControls.reset();
    scopeControls = nullptr;
    signalGeneratorPanel.reset();
    generatorPanel = nullptr;
}

AnalyzerParts makeAnalyzerParts (TavlinAudioProcessor& processor, SpotHelpViewIF& spotHelp)
{
    AnalyzerParts parts;
    auto& settings = processor.parameters.speAnaOscillo;

    // Each display drains the post audio path's queue of its own family while it is visible.
    parts.spectrum = AnalyzerParts::adopt<SpectrumAnalyzer, SpectrumDisplayControl> (
        parts.spectrumAnalyzer, std::make_unique<SpectrumAnalyzer> (processor, settings, processor.spectrumQueue));
    parts.scope = AnalyzerParts::adopt<Osilloscope, ScopeDisplayControl> (
        parts.oscilloscope, std::make_unique<Osilloscope> (processor, settings, processor.scopeQueue));

    // After the displays: the header and the oscilloscope panel act on them.
    addPanels (parts, processor, spotHelp);
    return parts;
}
