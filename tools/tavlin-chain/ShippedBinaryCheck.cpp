#include "ShippedBinaryCheck.h"

#include "ChainError.h"
#include "ChainMeasurement.h"
#include "ChainReport.h"
#include "Core/PluginProcessor.h"
#include "HostedTavlinState.h"

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadTavlin (PluginHost& host, const ChainOptions& options)
{
    auto instance = host.load (options.tavlinBinary, options.sampleRate, options.blockSize);
    const auto set = options.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    if (! setMainLayout (*instance, set))
        throw ChainError (ChainError::plugin, ("cannot use " + options.tavlinBinary + " with this channel count").toStdString());

    return instance;
}
} // namespace

ShippedBinaryReport checkShippedBinary (PluginHost& host, PluginChain& chain, InputSignal& input,
                                        const ChainOptions& options, ProgressBar& progress)
{
    auto pre = loadTavlin (host, options);
    auto post = loadTavlin (host, options);

    const auto group = juce::String (options.group);
    restoreTavlinState (*pre, "<Tavlin><ParameterForSerialization isPre=\"1\" group=\"" + group + "\"/></Tavlin>");
    restoreTavlinState (*post, "<Tavlin><ParameterForSerialization isPre=\"0\" group=\"" + group
                             + "\" outMixMode=\"3\" usedLatency=\"" + juce::String (options.tavlinLatency) + "\"/></Tavlin>");

    for (auto* instance : { pre.get(), post.get() })
    {
        instance->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
        instance->prepareToPlay (options.sampleRate, options.blockSize);
    }

    // The instances pair on their own 500 ms clocks (two are needed); allow four.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2100);

    juce::AudioBuffer<float> block (options.numChannels, options.blockSize);
    juce::MidiBuffer midi;
    const auto appliedLatency = juce::jlimit (0, TavlinAudioProcessor::maxAppliedLatency (options.sampleRate), options.tavlinLatency);
    const auto warmUpFrames = (int64_t) ((0.5 + appliedLatency / options.sampleRate) * options.sampleRate);
    const auto listenFrames = (int64_t) (options.durationSeconds * options.sampleRate);

    bool exact = true;
    double processedEnergy = 0.0, differenceEnergy = 0.0;

    for (int64_t done = 0; done < warmUpFrames + listenFrames; done += options.blockSize)
    {
        input.fill (block.getArrayOfWritePointers(), options.numChannels, options.blockSize);
        midi.clear();
        pre->processBlock (block, midi);
        chain.process (block);

        const auto listening = done >= warmUpFrames;
        if (listening)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    processedEnergy += (double) block.getSample (ch, i) * block.getSample (ch, i);

        midi.clear();
        post->processBlock (block, midi);

        if (listening)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    const auto sample = block.getSample (ch, i);
                    differenceEnergy += (double) sample * sample;
                    exact = exact && sample == 0.0f;
                }

        progress.update ((double) done / (double) (warmUpFrames + listenFrames), "hosted pair");
    }
    progress.finish();

    ShippedBinaryReport report;
    report.tavlin = options.tavlinBinary;
    report.chain = chain.describe();
    report.storedLatency = options.tavlinLatency;
    report.appliedLatency = appliedLatency;
    report.nullExact = exact;
    report.nullDepthDb = exact ? -300.0 : nullDepthDb (differenceEnergy, processedEnergy);
    return report;
}

juce::String ShippedBinaryReport::toTable() const
{
    juce::String text = "Tavlin hosted as pre and post\n";
    text << ReportText::row ("binary", tavlin);
    text << ReportText::chainRows (chain);
    text << ReportText::row ("applied latency", juce::String (appliedLatency) + " samples"
                                                    + (appliedLatency != storedLatency
                                                           ? "  LIMITED (stored " + juce::String (storedLatency) + " samples; the delay is at most 10 s)"
                                                           : juce::String()));
    text << ReportText::row ("null depth", ReportText::nullDepth (nullExact, nullDepthDb));
    return text;
}

juce::String ShippedBinaryReport::toJson() const
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("tavlin", tavlin);
    root->setProperty ("chain", ReportText::chainJson (chain));
    root->setProperty ("appliedLatency", appliedLatency);
    root->setProperty ("storedLatency", storedLatency);
    root->setProperty ("latencyLimited", appliedLatency != storedLatency);
    root->setProperty ("nullDepthDb", nullExact ? juce::var ("exact") : juce::var (nullDepthDb));
    return juce::JSON::toString (juce::var (root));
}
