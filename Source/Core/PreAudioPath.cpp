#include "PluginProcessor.h"

#include <cstring>

// The pre instance's audio path: signals from the post side, the noise burst, the generator
// and publishing to the group's FIFO.

void TavlinAudioProcessor::processPreBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int group)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    auto& shared = parameters.analysisModeParameters[0].shared;

    // Without a slot the instance passes its input (or its generator) through and publishes
    // nothing: the group's FIFO and signals belong to the holder.
    const auto holdsSlot = group >= 0;
    // A plain load first: signals are rare, and an exchange is a full barrier in every block.
    const auto signal = holdsSlot && genericSignalling[group].load (std::memory_order_relaxed) != 0
                            ? genericSignalling[group].exchange (0)
                            : 0u;

    // An end left over from the last measurement must not cut a new burst short.
    if ((signal & SignalMeasureBurstEnd) != 0)
        measurementCountdown.store (0, std::memory_order_relaxed);

    if ((signal & SignalMeasureBurst) != 0)
        measurementCountdown.store ((int) (4.0 * currentSampleRate), std::memory_order_relaxed);

    if ((signal & SignalMeasureBurstLonger) != 0 && measurementCountdown.load (std::memory_order_relaxed) > 0)
        measurementCountdown.store ((int) (burstExtensionSeconds * currentSampleRate), std::memory_order_relaxed);

    if ((signal & SignalSharedParam) != 0)
        takeSharedParam (group);

    if ((signal & SignalInputSwitch) != 0)
        shared.inputSwitchToSG = intSignalling[group].load() == 1;

    const auto countdown = measurementCountdown.load (std::memory_order_relaxed);

    if (countdown > 0)
    {
        constexpr float targetRms = 0.0031622776f; // 10^-2.5

        for (int i = 0; i < numSamples; ++i)
            noiseBlock[(size_t) i] = targetRms * (2.0f * (noiseRandom.nextFloat() - 0.5f));

        const float* channels[2] = { noiseBlock.data(), noiseBlock.data() };
        if (holdsSlot)
            globalBuffer[group].addToFifo (channels, numChannels, numSamples, true);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, noiseBlock.data(), numSamples);

        measurementCountdown.store (countdown - numSamples, std::memory_order_relaxed);
        return;
    }

    if (shared.inputSwitchToSG)
        signalGenerator.processBlock (buffer, midi);

    if (holdsSlot)
        globalBuffer[group].addToFifo (buffer.getArrayOfReadPointers(), numChannels, numSamples, true);
}

void TavlinAudioProcessor::takeSharedParam (int group)
{
    auto& shared = parameters.analysisModeParameters[0].shared;
    auto& settings = shared.generatorSettings;

    VandrelParameterSharedBetweenBeforeAndAfter published;
    bool taken = false;

    for (int attempt = 0; attempt < 4 && ! taken; ++attempt)
        taken = sharedParam[group].tryRead (published);

    if (! taken)
    {
        // The post side is writing right now: keep the current record and look again next block.
        genericSignalling[group].fetch_or (SignalSharedParam);
        return;
    }

    const auto previousType = settings.sgType;
    std::memcpy (previousFilename, settings.filename, sizeof (previousFilename));

    shared = published;

    if (settings.sgType == SignalWaveFile
        && std::strncmp (previousFilename, settings.filename, sizeof (previousFilename)) != 0)
        signalGenerator.swtichSignal (SignalWaveFile, settings.filename);

    if (settings.sgType != previousType)
        signalGenerator.swtichSignal ((SignalType) settings.sgType, "");
}
