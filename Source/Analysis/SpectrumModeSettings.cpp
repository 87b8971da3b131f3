/*
 * Hands a mode's spectrum settings to the engine and keeps the Frequency Response impulse period
 * equal to one FFT frame at the current rate.
 */
#include "SpectrumModeSettings.h"

#include "Core/PluginProcessor.h"

void SpectrumModeSettings::applyTo (SpectrumAnalysisEngine& engine) const
{
    engine.setChannelBAsFFTTrigger (channelBAsFFTTrigger);
    engine.setParallelFFT (parallelFFT);
    engine.setUseWindow (useWindow);
    // The engine zeroes its buffers and averages at the end of the worker's next pass, so no
    // average mixes frames made under the old settings.
    engine.clear();
}

bool retimeImpulseTrain (TavlinAudioProcessor& processor)
{
    auto& parameters = processor.parameters;

    // Before the host prepared the processor there is no rate yet: assume the default one.
    const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 44100.0;
    auto& interval = parameters.parameterForMode[AnalysisFrequencyResponse]->shared.generatorSettings.repeatIntervalSec;
    // The period is fftSize / rate, e.g. order 12 at 48000 Hz gives 4096 / 48000, about 0.0853 s.
    const auto period = std::pow (2.0, parameters.speAnaOscillo.fftOrder) / rate;

    // Exact comparison: a period already equal is left alone and reported as unchanged.
    if (interval == period)
        return false;

    interval = period;
    return true;
}

void applyFFTOrderChoice (TavlinAudioProcessor& processor, int order)
{
    auto& parameters = processor.parameters;
    parameters.speAnaOscillo.fftOrder = order;
    // The result is not needed here, since the record is published below whenever the mode is on.
    retimeImpulseTrain (processor);

    if (parameters.analysisMode == AnalysisFrequencyResponse)
        processor.publishSharedParam (parameters.parameterForMode[AnalysisFrequencyResponse]->shared);
}
