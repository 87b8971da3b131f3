#include "AnalyzerSlots.h"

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

AnalyzerParts makeAnalyzerParts (TavlinAudioProcessor&, SpotHelpViewIF&)
{
    // The spectrum display, the oscilloscope, the header, the oscilloscope panel and the
    // generator panel plug in here, e.g.
    //   parts.spectrum = AnalyzerParts::adopt<SpectrumAnalyzer, SpectrumDisplayControl> (
    //       parts.spectrumAnalyzer, std::make_unique<SpectrumAnalyzer> (...));
    return {};
}
