#include "AnalyzerSlots.h"

#include "Core/PluginProcessor.h"
#include "Display/Osilloscope.h"
#include "Display/SpectrumAnalyzer.h"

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

AnalyzerParts makeAnalyzerParts (TavlinAudioProcessor& processor, SpotHelpViewIF&)
{
    AnalyzerParts parts;
    auto& settings = processor.parameters.speAnaOscillo;

    // Each display drains the post audio path's queue of its own family while it is visible.
    parts.spectrum = AnalyzerParts::adopt<SpectrumAnalyzer, SpectrumDisplayControl> (
        parts.spectrumAnalyzer, std::make_unique<SpectrumAnalyzer> (processor, settings, processor.spectrumQueue));
    parts.scope = AnalyzerParts::adopt<Osilloscope, ScopeDisplayControl> (
        parts.oscilloscope, std::make_unique<Osilloscope> (processor, settings, processor.scopeQueue));

    // The header, the oscilloscope panel and the generator panel plug in here.
    return parts;
}
