/*
 * Splits host blocks into pieces no longer than the work buffers and runs each piece through
 * either the pre or the post path while holding the group's exchange slot. The pre path takes and
 * clears the group's signal bits, then starts a measurement burst, takes the published shared
 * record or switches the input as they ask. It then pushes noise, the generator output or the
 * plain input into the group's FIFO. takeSharedParam copies the post side's record, re-raising its
 * signal when the read fails.
 */
#include "PluginProcessor.h"

#include <cstring>

// Block splitting and the pre instance's audio path.

void TavlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    // Channels beyond the inputs hold whatever the host left there, so they are zeroed before any
    // processing.
    for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const auto numSamples = buffer.getNumSamples();
    if (numSamples <= maxChunkSamples)
    {
        processChunk (buffer, midi);
        return;
    }

    // A host block longer than the work buffers is processed as consecutive pieces.
    for (int start = 0; start < numSamples; start += maxChunkSamples)
    {
        const auto length = juce::jmin (maxChunkSamples, numSamples - start);
        // The piece points into the host's memory, so writes land in the host buffer; e.g. a
        // maximum of 1024 splits 2500 samples into 1024, 1024 and 452.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processChunk (piece, midi);
    }
}

void TavlinAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();
    // An empty piece returns before taking the exchange slot, so no enter goes without its leave.
    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    // Only channel 0 is measured.
    inputRms.store (buffer.getRMSLevel (0, 0, numSamples), std::memory_order_relaxed);

    // The group's exchange area is this instance's only while it holds its slot; -1 otherwise.
    const auto group = connection.enterExchange();

    if (parameters.isPre)
        processPreBlock (buffer, midi, group);
    else
        processPostBlock (buffer, group);

    // Both paths return here, so the slot is released after every piece.
    connection.leaveExchange();
}

void TavlinAudioProcessor::processPreBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int group)
{
    const auto numSamples = buffer.getNumSamples();
    // At most two channels go into the FIFO.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    auto& shared = parameters.analysisModeParameters[0].shared;

    // Without a slot the instance passes its input (or its generator) through and publishes
    // nothing: the group's FIFO and signals belong to the holder.
    const auto holdsSlot = group >= 0;
    // exchange (0) takes and clears every bit at once, so each signal is handled once.
    const auto signal = holdsSlot ? genericSignalling[group].exchange (0) : 0u;

    // The burst lasts four seconds of samples: 192000 at 48000 Hz.
    if ((signal & SignalMeasureBurst) != 0)
        measurementCountdown.store ((int) (4.0 * currentSampleRate), std::memory_order_relaxed);

    if ((signal & SignalSharedParam) != 0)
        takeSharedParam (group);

    if ((signal & SignalInputSwitch) != 0)
        shared.inputSwitchToSG = intSignalling[group].load() == 1;

    const auto countdown = measurementCountdown.load (std::memory_order_relaxed);

    if (countdown > 0)
    {
        constexpr float targetRms = 0.0031622776f; // 10^-2.5

        // Samples are uniform between -targetRms and +targetRms.
        for (int i = 0; i < numSamples; ++i)
            noiseBlock[(size_t) i] = targetRms * (2.0f * (noiseRandom.nextFloat() - 0.5f));

        const float* channels[2] = { noiseBlock.data(), noiseBlock.data() };
        if (holdsSlot)
            globalBuffer[group].addToFifo (channels, numChannels, numSamples, true);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, noiseBlock.data(), numSamples);

        // The count may go below zero: 100 left with a 512-sample piece stores -412, which ends
        // the burst, though this whole piece was noise.
        measurementCountdown.store (countdown - numSamples, std::memory_order_relaxed);
        // Skips the generator and the normal FIFO push while the burst runs.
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

    // Up to four tries; a read fails while the post side is writing.
    for (int attempt = 0; attempt < 4 && ! taken; ++attempt)
        taken = sharedParam[group].tryRead (published);

    if (! taken)
    {
        // The post side is writing right now: keep the current record and look again next block.
        genericSignalling[group].fetch_or (SignalSharedParam);
        return;
    }

    const auto previousType = settings.sgType;
    // settings refers into shared, so the old filename must be saved before shared is overwritten.
    std::memcpy (previousFilename, settings.filename, sizeof (previousFilename));

    shared = published;

    if (settings.sgType == SignalWaveFile
        && std::strncmp (previousFilename, settings.filename, sizeof (previousFilename)) != 0)
        signalGenerator.swtichSignal (SignalWaveFile, settings.filename);

    // A type change switches the generator with an empty name.
    if (settings.sgType != previousType)
        signalGenerator.swtichSignal ((SignalType) settings.sgType, "");
}
