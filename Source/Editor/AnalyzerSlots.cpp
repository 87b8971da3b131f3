#include "AnalyzerSlots.h"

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

    // The spectrum display and the oscilloscope plug in here, e.g.
    //   parts.spectrum = AnalyzerParts::adopt<SpectrumAnalyzer, SpectrumDisplayControl> (
    //       parts.spectrumAnalyzer, std::make_unique<SpectrumAnalyzer> (...));

    // After the displays: the header and the oscilloscope panel act on them.
    addPanels (parts, processor, spotHelp);
    return parts;
}
