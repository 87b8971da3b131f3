/*
 * Builds the chain the tool runs. load makes one PluginStage per requested plug-in, in request
 * order; the chain passes each block through the stages in that order, sums their reported
 * latencies and lists one description per stage. reference gives a fixed delay and peaking filter
 * that need no plug-in. A PluginStage loads its plug-in through the host, picks a main layout for
 * the channel count, and on a stereo track falls back to one mono instance per channel. Instances
 * are prepared in the constructor and released in the destructor.
 */
#include "PluginChain.h"

#include "ChainError.h"
#include "Harness/ReferenceProcessors.h"

namespace
{
class HostedChain final : public PluginChain
{
public:
    // Owned in chain order; process, the latency sum and describe all walk it front to back.
    std::vector<std::unique_ptr<PluginStage>> stages;

    void process (juce::AudioBuffer<float>& block) override
    {
        for (auto& stage : stages)
            stage->process (block);
    }

    int getReportedLatency() const override
    {
        // The sum of what the stages claim, not a measured delay: stages reporting 64 and 480 give
        // 544.
        int sum = 0;
        for (const auto& stage : stages)
            sum += stage->getReportedLatency();
        return sum;
    }

    juce::StringArray describe() const override
    {
        juce::StringArray lines;
        for (const auto& stage : stages)
            lines.add (stage->describe());
        return lines;
    }
};

/** A known delay and a known equalizer, so the tool runs without any plug-in installed. */
class ReferenceChain final : public PluginChain
{
public:
    static constexpr int delaySamples = 480;

    // The last three filter arguments agree with the text describe() returns.
    ReferenceChain (double sampleRate, int numChannels)
        : delay (delaySamples, numChannels), peak (sampleRate, numChannels, 1000.0, 6.0, 1.0)
    {
    }

    void process (juce::AudioBuffer<float>& block) override
    {
        delay.process (block);
        peak.process (block);
    }

    // The same constant the delay is built with, so the reported latency and the applied delay
    // agree.
    int getReportedLatency() const override { return delaySamples; }

    juce::StringArray describe() const override
    {
        return { "built-in reference: 480-sample delay, +6 dB peak at 1 kHz (Q 1)" };
    }

private:
    ReferenceProcessors::WholeSampleDelay delay;
    ReferenceProcessors::PeakingBiquad peak;
};
} // namespace

std::unique_ptr<PluginChain> PluginChain::load (PluginHost& host, const std::vector<PluginSpec>& plugins,
                                                double sampleRate, int blockSize, int numChannels)
{
    // If any request fails, the PluginStage constructor throws and the stages built so far are
    // destroyed along with the chain, so load returns either every stage or none.
    auto chain = std::make_unique<HostedChain>();
    for (const auto& request : plugins)
        chain->stages.push_back (std::make_unique<PluginStage> (host, request, sampleRate, blockSize, numChannels));
    return chain;
}

std::unique_ptr<PluginChain> PluginChain::reference (double sampleRate, int numChannels)
{
    return std::make_unique<ReferenceChain> (sampleRate, numChannels);
}

//==============================================================================
PluginStage::PluginStage (PluginHost& host, const PluginSpec& request, double sampleRate, int blockSize, int numChannels)
    : identifier (request.identifier)
{
    // This first instance is also the one used to try the layouts.
    auto first = host.load (request.identifier, sampleRate, blockSize);
    const auto wanted = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    int instancesNeeded = 1;

    // Layouts are tried in order: the track's own, then on a stereo track mono with two instances.
    // Anything else throws and names the plug-in's channel counts, for example a stereo track with
    // a plug-in that takes neither layout.
    if (! setMainLayout (*first, wanted))
    {
        // As hosts do: a mono plug-in on a stereo track runs once per channel.
        if (numChannels == 2 && setMainLayout (*first, juce::AudioChannelSet::mono()))
            instancesNeeded = 2;
        else
            throw ChainError (ChainError::plugin,
                              ("cannot use " + request.identifier + " on " + juce::String (numChannels) + " channel(s): it has "
                               + juce::String (first->getTotalNumInputChannels()) + " input(s) and "
                               + juce::String (first->getTotalNumOutputChannels()) + " output(s)")
                                  .toStdString());
    }

    instances.push_back (std::move (first));
    // Only the mono fallback needs more than one instance, so there is one extra here, and
    // instance i serves channel i.
    while ((int) instances.size() < instancesNeeded)
    {
        auto another = host.load (request.identifier, sampleRate, blockSize);
        setMainLayout (*another, juce::AudioChannelSet::mono());
        instances.push_back (std::move (another));
    }

    // Settings after preparing: some formats start a fresh plug-in instance when prepared.
    for (auto& instance : instances)
    {
        // Starts non-realtime; setRealtime later switches every instance at once.
        instance->setNonRealtime (true);
        instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
        // Applied to every instance, so the two mono copies run with the same settings.
        applySettings (*instance, request);
    }

    // Reserved once, so the per-block clear and the process calls can reuse this MIDI buffer.
    midi.ensureSize (2048);
}

PluginStage::~PluginStage()
{
    for (auto& instance : instances)
        instance->releaseResources();
}

void PluginStage::process (juce::AudioBuffer<float>& block)
{
    // A single instance takes the whole block, whatever its channel count.
    if (instances.size() == 1)
    {
        midi.clear();
        instances.front()->processBlock (block, midi);
        return;
    }

    // Runs only up to the smaller of the instance and channel counts: with two instances and a
    // mono block, only channel 0 is processed.
    for (size_t ch = 0; ch < instances.size() && (int) ch < block.getNumChannels(); ++ch)
    {
        // A one-channel view onto the block's own channel pointer, not a copy, so the instance
        // writes its output in place.
        juce::AudioBuffer<float> channel (block.getArrayOfWritePointers() + ch, 1, block.getNumSamples());
        midi.clear();
        instances[ch]->processBlock (channel, midi);
    }
}

void PluginStage::setRealtime (bool realtime)
{
    for (auto& instance : instances)
        instance->setNonRealtime (! realtime);
}

int PluginStage::getReportedLatency() const
{
    // Only the first instance is asked; the mono copies load the same identifier with the same
    // settings.
    return instances.front()->getLatencySamples();
}

juce::String PluginStage::describe() const
{
    const auto& instance = *instances.front();
    return instance.getName() + " (" + identifier + ")"
           + (instances.size() > 1 ? juce::String (", mono, one instance per channel") : juce::String());
}
