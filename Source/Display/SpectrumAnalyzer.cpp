#include "SpectrumAnalyzer.h"

#include "Analysis/SpectrumModeSettings.h"
#include "Core/PluginProcessor.h"

SpectrumAnalyzer::SpectrumAnalyzer (TavlinAudioProcessor& processorToUse, SpeAnaOscilloParameter& parameter,
                                    LockFreeQueue<float>& queue)
    : processor (processorToUse), engine (parameter, queue)
{
    setOpaque (true);
    engine.setActive (isVisible());
    engine.startWorker();
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    engine.stopWorker();
}

void SpectrumAnalyzer::fftOrderChosen (int order)
{
    applyFFTOrderChoice (processor, order);
    engine.clear();
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    // The plot itself comes with the drawing side; until then an empty area.
    g.fillAll (juce::Colours::black);
}

void SpectrumAnalyzer::visibilityChanged()
{
    engine.setActive (isVisible());
}
