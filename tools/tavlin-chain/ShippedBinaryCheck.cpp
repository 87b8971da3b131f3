/*
 * Measures how deeply the built Tavlin binary nulls when two hosted instances sit around a plug-in
 * chain. checkShippedBinary loads the binary twice and gives each instance its role and latency
 * through a restored state document. It prepares both, pumps the message loop so they can pair,
 * then drives blocks through pre, chain and post while a NullDepth collects the processed block
 * and the post's output. When no latency is given, it first starts the post's own latency
 * measurement and reads the stored result back from the post's state. toTable and toJson render
 * the same report fields as text rows or JSON.
 */
#include "ShippedBinaryCheck.h"

#include "ChainError.h"
#include "ChainMeasurement.h"
#include "ChainReport.h"
#include "Core/PluginProcessor.h"
#include "HostedTavlinState.h"

namespace
{
// Loads one instance at the options' rate and block size and sets its main bus to mono or stereo
// to match numChannels. A binary that refuses the layout ends the run with a plug-in error instead
// of being fed a mismatched buffer.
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

    // A negative --tavlin-latency means none was typed, so the post has to measure it.
    const auto measure = options.tavlinLatency < 0;
    const auto group = juce::String (options.group);
    // The right-channel latency falls back to the left one when it is not given on its own; for
    // example --tavlin-latency 480 alone gives 480 for both channels.
    const auto right = options.tavlinLatencyRight >= 0 ? options.tavlinLatencyRight : options.tavlinLatency;
    // The post's document is built in one place because it is restored twice: once at start with
    // the latencies or nothing, and again with the measurement request.
    const auto postDocument = [&] (const juce::String& attributes)
    { return "<Tavlin><ParameterForSerialization isPre=\"0\" group=\"" + group + "\" outMixMode=\"3\" " + attributes + "/></Tavlin>"; };

    restoreTavlinState (*pre, "<Tavlin><ParameterForSerialization isPre=\"1\" group=\"" + group + "\"/></Tavlin>");
    // While a measurement is pending the document carries no latency attributes; otherwise both
    // typed latencies are written, so the post needs no measurement.
    restoreTavlinState (*post, postDocument (measure ? juce::String() : "usedLatency=\"" + juce::String (options.tavlinLatency) + "\" usedLatencyRight=\"" + juce::String (right) + "\""));

    // Both instances are prepared before the message loop, because pairing and processBlock come
    // after this.
    for (auto* instance : { pre.get(), post.get() })
    {
        instance->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
        instance->prepareToPlay (options.sampleRate, options.blockSize);
    }

    // The instances pair on their own 500 ms clocks (two are needed); allow four.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2100);

    juce::AudioBuffer<float> block (options.numChannels, options.blockSize);
    juce::MidiBuffer midi;
    NullDepth null;
    // Each iteration pushes one block through pre, chain and post in that order. NullDepth sees
    // the block after the chain and again after the post, but only while listening, so the
    // settling and aligning phases leave it untouched. Whole blocks are run: 1000 frames with
    // blocks of 512 run two blocks.
    const auto run = [&] (int64_t frames, bool listening, const char* phase)
    {
        for (int64_t done = 0; done < frames; done += options.blockSize)
        {
            input.fill (block.getArrayOfWritePointers(), options.numChannels, options.blockSize);
            // MIDI is cleared before each processBlock so that neither instance sees events left
            // in the buffer by the other.
            midi.clear();
            pre->processBlock (block, midi);
            chain.process (block);

            if (listening)
                null.addProcessed (block);

            midi.clear();
            post->processBlock (block, midi);

            if (listening)
                null.addDifference (block);

            // The fraction restarts at zero in every phase, since done counts from zero inside
            // each call.
            progress.update ((double) done / (double) frames, phase);
        }
    };
    // Truncates toward zero; for example 0.5 s at 44100 Hz gives 22050 frames.
    const auto frames = [&] (double seconds) { return (int64_t) (seconds * options.sampleRate); };

    ShippedBinaryReport report;
    report.tavlin = options.tavlinBinary;
    report.chain = chain.describe();
    report.sampleRate = options.sampleRate;
    report.blockSize = options.blockSize;
    report.measured = measure;
    report.storedLatency = options.tavlinLatency;
    report.storedLatencyRight = right;

    if (measure)
    {
        // "Latency Correction" as the post's state document asks for it; the measurement, a
        // long search included, is over within its longest time. The result is what the post
        // then stores.
        run (frames (0.5), false, "settling");
        // Restoring the document again with measureLatency set starts the measurement after half a
        // second of settled signal. The next run then feeds it the longest measurement time plus
        // 0.5 s.
        restoreTavlinState (*post, postDocument ("measureLatency=\"1\""));
        run (frames (TavlinAudioProcessor::longMeasurementSeconds + 0.5), false, "latency correction");

        // The result is read back from the post's own serialized state. A missing usedLatency
        // reads as 0, and a missing right value takes the left one.
        const auto document = juce::parseXML (readTavlinState (*post));
        const auto* stored = document != nullptr ? document->getChildByName ("ParameterForSerialization") : nullptr;
        if (stored == nullptr)
            throw ChainError (ChainError::plugin, "the post instance gives no state document to read its latency from");

        report.storedLatency = stored->getIntAttribute ("usedLatency");
        report.storedLatencyRight = stored->getIntAttribute ("usedLatencyRight", report.storedLatency);
    }

    // Clamps each stored latency to 0..maxAppliedLatency(sampleRate). A clamped value makes
    // applied differ from stored, which toTable shows as LIMITED and toJson as latencyLimited.
    const auto applied = [&] (int latency) { return juce::jlimit (0, TavlinAudioProcessor::maxAppliedLatency (options.sampleRate), latency); };
    report.appliedLatency = applied (report.storedLatency);
    report.appliedLatencyRight = applied (report.storedLatencyRight);

    // Aligning lasts 0.5 s plus the longer applied latency, so the delayed path is full before
    // listening; for example 4410 samples at 44100 Hz add 0.1 s.
    const auto longest = juce::jmax (report.appliedLatency, report.appliedLatencyRight);
    run (frames (0.5 + longest / options.sampleRate), false, "aligning");
    // Only these durationSeconds feed the null measurement.
    run (frames (options.durationSeconds), true, "listening to the difference");
    progress.finish();

    report.null = null;
    return report;
}

juce::String ShippedBinaryReport::toTable() const
{
    // Equal values give just "N samples"; a clamped channel also quotes its stored value, so the
    // reader can see how much was cut.
    const auto latencyText = [] (int applied, int stored)
    {
        return juce::String (applied) + " samples"
               + (applied != stored ? "  LIMITED (stored " + juce::String (stored) + " samples; the delay is at most 10 s)" : juce::String());
    };

    juce::String text = "Tavlin hosted as pre and post\n";
    text << ReportText::row ("binary", tavlin);
    text << ReportText::chainRows (chain);
    text << ReportText::row ("rate", juce::String (sampleRate, 0) + " Hz, block " + juce::String (blockSize));
    text << ReportText::row ("latency from", measured ? "\"Latency Correction\" in the post instance" : "--tavlin-latency");
    // Shows one row when both channels stored the same latency, else a left row and an unlabelled
    // right row.
    if (storedLatencyRight == storedLatency)
    {
        text << ReportText::row ("applied latency", latencyText (appliedLatency, storedLatency));
    }
    else
    {
        text << ReportText::row ("applied latency", "left " + latencyText (appliedLatency, storedLatency));
        text << ReportText::row ("", "right " + latencyText (appliedLatencyRight, storedLatencyRight));
    }
    text << ReportText::row ("null depth", null.describe());
    return text;
}

juce::String ShippedBinaryReport::toJson() const
{
    // The var built at the return takes reference-counted ownership of root, so the raw new is
    // released along with that var.
    auto* root = new juce::DynamicObject();
    root->setProperty ("tavlin", tavlin);
    root->setProperty ("chain", ReportText::chainJson (chain));
    root->setProperty ("sampleRate", sampleRate);
    root->setProperty ("blockSize", blockSize);
    root->setProperty ("latencyCorrection", measured);
    root->setProperty ("appliedLatency", appliedLatency);
    root->setProperty ("storedLatency", storedLatency);
    root->setProperty ("appliedLatencyRight", appliedLatencyRight);
    root->setProperty ("storedLatencyRight", storedLatencyRight);
    // True if either channel was clamped.
    root->setProperty ("latencyLimited", appliedLatency != storedLatency || appliedLatencyRight != storedLatencyRight);
    null.addJson (*root, "nullDepth");
    return juce::JSON::toString (juce::var (root));
}
