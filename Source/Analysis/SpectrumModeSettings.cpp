#include "SpectrumModeSettings.h"

#include "Core/PluginProcessor.h"

void SpectrumModeSettings::applyTo (SpectrumAnalysisEngine& engine) const
{
    engine.setChannelBAsFFTTrigger (channelBAsFFTTrigger);
    engine.setParallelFFT (parallelFFT);
    engine.setUseWindow (useWindow);
    engine.clear();
}

void applyFFTOrderChoice (TavlinAudioProcessor& processor, int order)
{
    auto& parameters = processor.parameters;
    parameters.speAnaOscillo.fftOrder = order;

    // Before the host prepared the processor there is no rate yet: assume the default one.
    const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0;
    auto& response = *parameters.parameterForMode[AnalysisFrequencyResponse];
    response.shared.generatorSettings.repeatIntervalSec = std::pow (2.0, order) / rate;

    if (parameters.analysisMode == AnalysisFrequencyResponse)
        processor.publishSharedParam (response.shared);
}
