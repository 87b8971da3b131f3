#include "PluginProcessor.h"

#include "DenormalGuard.h"
#include "Editor/PluginEditor.h"
#include "OrloCommon.h"
#include "Measurement/SumOfSquares.h"
#include "Parameters/DocumentShape.h"

#include <cmath>

TavlinAudioProcessor::TavlinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    connection.addListener (this);

    // Claim the slot now: an offline render may start before the first clock.
    connection.onClock();
}

TavlinAudioProcessor::~TavlinAudioProcessor()
{
    cancelPendingUpdate();
    connection.removeListener (this);
}

const juce::String TavlinAudioProcessor::getName() const
{
    return "Tavlin";
}

juce::AudioProcessorEditor* TavlinAudioProcessor::createEditor()
{
    return new TavlinAudioProcessorEditor (*this);
}

void TavlinAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto chunk = juce::jlimit (1, maxChunkSamples, maximumExpectedSamplesPerBlock);

    latencyEstimator.reset ((float) currentSampleRate);
    latencyEstimatorRight.reset ((float) currentSampleRate);
    chirpGenerator.resetSamplingRate ((float) currentSampleRate, (int) std::lround (currentSampleRate));
    signalGenerator.prepareToPlay (currentSampleRate, chunk);

    // Sized for the largest piece a block is split into, so the audio thread never allocates.
    silentChannel.assign ((size_t) maxChunkSamples, 0.0f);
    noiseBlock.assign ((size_t) maxChunkSamples, 0.0f);
    bypassedBlock.setSize (2, maxChunkSamples, false, true, false);
    delayedBypassed.setSize (2, maxChunkSamples, false, true, false);
    bypassedHostBlock.setSize (2, maxChunkSamples, false, true, false);
    staleFrameGuard.setSlack (maximumExpectedSamplesPerBlock);

    // Every group: the window may change the group while audio runs.
    for (auto& fifo : globalBuffer)
        fifo.fitBlock (maximumExpectedSamplesPerBlock);
    delayLine.reserve (maxAppliedLatency (currentSampleRate));
    nullDepth.prepare (currentSampleRate);
}

//==============================================================================
void TavlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processInPieces (buffer, midi, false);
}

void TavlinAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processInPieces (buffer, midi, true);
}

void TavlinAudioProcessor::processInPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    const DenormalGuard noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const auto numSamples = buffer.getNumSamples();
    if (numSamples <= maxChunkSamples)
    {
        processChunk (buffer, midi, numSamples, bypassed);
        return;
    }

    // A host block longer than the work buffers is processed as consecutive pieces.
    for (int start = 0; start < numSamples; start += maxChunkSamples)
    {
        const auto length = juce::jmin (maxChunkSamples, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processChunk (piece, midi, numSamples - start, bypassed);
    }
}

void TavlinAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                         int hostFramesLeft, bool bypassed)
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    // Only shown: a vectorised sum instead of the framework's chain of double additions, which
    // was the largest single cost of a tracking pair.
    const auto inputSumOfSquares = sumOfSquares (buffer.getReadPointer (0), numSamples);
    inputRms.store (std::sqrt (inputSumOfSquares / (float) numSamples), std::memory_order_relaxed);

    // The window may switch the role at any moment: the block keeps the one it starts with.
    const auto isPre = parameters.isPre.load();
    // The group's exchange area is this instance's only while it holds its slot; -1 otherwise.
    const auto group = connection.enterExchange (isPre);

    if (! bypassed)
    {
        if (isPre)
            processPreBlock (buffer, midi, group);
        else
            processPostBlock (buffer, group, hostFramesLeft, inputSumOfSquares);
    }
    else if (isPre)
    {
        // What the host passes on is what the post must compare with. Signals wait for the
        // first block after bypass, but a noise burst is dropped: the post measures what it
        // gets now, and noise played later would replace the programme with nobody measuring.
        measurementCountdown.store (0, std::memory_order_relaxed);
        if (group >= 0)
        {
            genericSignalling[group].fetch_and (~(uint32_t) SignalMeasureBurst);
            globalBuffer[group].addToFifo (buffer.getArrayOfReadPointers(), juce::jmin (buffer.getNumChannels(), 2), numSamples, true);
        }
    }
    else
    {
        // The whole post path runs on a copy, so reading, alignment and any measurement go on.
        juce::AudioBuffer<float> copy (bypassedHostBlock.getArrayOfWritePointers(), juce::jmin (buffer.getNumChannels(), 2), numSamples);
        for (int ch = 0; ch < copy.getNumChannels(); ++ch)
            copy.copyFrom (ch, 0, buffer, ch, 0, numSamples);

        processPostBlock (copy, group, hostFramesLeft, inputSumOfSquares);
    }

    connection.leaveExchange();
}

bool TavlinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

int TavlinAudioProcessor::maxAppliedLatency (double sampleRate) noexcept
{
    return (int) std::ceil (maxLatencySeconds * sampleRate);
}

void TavlinAudioProcessor::useTypedLatency (int latency)
{
    parameters.usedLatency = latency;
    parameters.usedLatencyRight = latency;
    applyUsedLatencyRequest.store (true);
}

int TavlinAudioProcessor::delayForLatency (int latency) const noexcept
{
    return juce::jlimit (0, delayLine.getMaxDelay(), latency);
}

//==============================================================================
void TavlinAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::MemoryOutputStream stream (destination, false);

    juce::XmlElement root ("Tavlin");
    root.addChildElement (parameters.serialize());
    root.writeTo (stream);
}

void TavlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The text ends at the first zero byte or at the end of the block.
    const auto* bytes = static_cast<const char*> (data);
    const auto length = (int) strnlen (bytes, (size_t) sizeInBytes);

    // The framework's string functions read past the end of malformed UTF-8: a damaged
    // document is refused before it becomes a string.
    if (! juce::CharPointer_UTF8::isValidString (bytes, length))
        return;

    if (! DocumentShape::isElementsAndAttributesOnly (bytes, length))
        return;

    const auto text = juce::String::fromUTF8 (bytes, length);

    const auto root = juce::parseXML (text);
    if (root == nullptr || root->getTagNameWithoutNamespace() != "Tavlin")
        return;

    const auto* child = root->getChildByName ("ParameterForSerialization");
    if (child == nullptr)
        return;

    parameters.deserialize (child);
    if (! parameters.isPre && child->getBoolAttribute ("measureLatency"))
        restoredMeasurementRequest.store (true);
    latestMostLikelyLatency.store (parameters.usedLatency, std::memory_order_relaxed);
    latestAverageLatency.store (parameters.usedLatency, std::memory_order_relaxed);

    // An offline render may start before the pair is found: the latency applies from the
    // first post block, and the restored group and role are claimed now.
    applyUsedLatencyRequest.store (true);
    connection.onClock();

    // Hosts restore on any thread; an open window hears of it on the message thread.
    triggerAsyncUpdate();
}

void TavlinAudioProcessor::handleAsyncUpdate()
{
    // A copy: a listener may unregister while it is told.
    const auto listeners = parameters.getListeners();
    for (auto* listener : listeners)
        listener->parameterUpdated (0);
}

//==============================================================================
void TavlinAudioProcessor::onConnectionStatusChanged (Connection::State state)
{
    if (state != Connection::connected || parameters.isPre)
        return;

    // The estimator and the delay line belong to the audio thread: the next post block
    // switches to fine mode and applies the latency before it processes anything.
    connectedRequest.store (true);
    flushExchangeRequest.store (true);
    publishSharedParam (parameters.currentModeRecord().shared);
}

bool TavlinAudioProcessor::publishSharedParam (const VandrelParameterSharedBetweenBeforeAndAfter& record)
{
    const auto group = heldPostGroup();
    if (group < 0)
        return false;

    sharedParam[group].publish (record);
    genericSignalling[group].store (SignalSharedParam);
    return true;
}

bool TavlinAudioProcessor::signalPre (uint32_t signal, int32_t argument)
{
    const auto group = heldPostGroup();
    if (group < 0)
        return false;

    if ((signal & SignalInputSwitch) != 0)
        intSignalling[group].store (argument);

    // Added to what waits: the post's audio thread may have left a burst signal there.
    genericSignalling[group].fetch_or (signal);
    return true;
}

int TavlinAudioProcessor::heldPostGroup() const noexcept
{
    return parameters.isPre ? -1 : connection.getHeldGroup();
}

bool TavlinAudioProcessor::isGainMatchMeasuring() const noexcept
{
    return parameters.gainMatchContiguousMode || gainMatchOneShotRunning.load();
}
