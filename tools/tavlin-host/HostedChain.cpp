/*
 * Hosts a fixed chain of plug-ins and runs audio through it on its own thread at real-time pace.
 * Noise goes into the first instance of the tested plug-in, then per channel through a fixed delay
 * and a row of long delays, then a balance stage and a gain, and into the second instance. The
 * audio thread measures the input, the output and the output's content at a probe frequency over
 * quarter-second windows, and publishes them through atomics. The setters change plug-in settings,
 * and readSettings digs the plug-in's own settings out of its saved state.
 */
#include "HostedChain.h"

#include "PluginHost.h"

#include <stdexcept>
#include <thread>

namespace
{
constexpr const char* nodelayUri = "http://gareus.org/oss/lv2/nodelay";
constexpr const char* megaDelayUri = "http://gareus.org/oss/lv2/nodelay#mega";
// The longest delay one long-delay instance is given, in samples; a longer delay is spread over a
// channel's instances.
constexpr int megaDelayLongest = 240000;
constexpr const char* balanceUri = "http://gareus.org/oss/lv2/balance";

void prepare (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& channels)
{
    // A refused layout aborts construction, with the plug-in's name in the message.
    if (! setMainLayout (instance, channels))
        throw std::runtime_error ((instance.getName() + " refuses the channel layout").toStdString());

    instance.setRateAndBufferSizeDetails (HostedChain::sampleRate, HostedChain::blockSize);
    instance.prepareToPlay (HostedChain::sampleRate, HostedChain::blockSize);
}

// RMS of `count` samples in dB, floored at -200 dB; count is clamped to at least 1 so that an
// empty window does not divide by zero.
float levelDb (double sumSquares, int count)
{
    return juce::Decibels::gainToDecibels ((float) std::sqrt (sumSquares / juce::jmax (1, count)), -200.0f);
}
} // namespace

HostedChain::HostedChain (const juce::String& tavlinId, int delay, const juce::FileSearchPath& lv2Folders)
    // Linux keeps a thread name only up to 15 characters, and the CPU figures go by name.
    : juce::Thread ("chain audio")
{
    // Adds the folders' bundles to the LV2 world, beside the installed ones.
    host.addLv2Folders (lv2Folders);

    // Two stereo instances of the tested plug-in: run() puts one before the delays and one after
    // them.
    for (auto& instance : tavlin)
    {
        instance = host.load (tavlinId, sampleRate, blockSize);
        prepare (*instance, juce::AudioChannelSet::stereo());
    }

    // One mono delay per channel, set once to `delay` samples.
    for (auto& instance : nodelay)
    {
        instance = host.load (nodelayUri, sampleRate, blockSize);
        prepare (*instance, juce::AudioChannelSet::mono());
        applySettings (*instance, PluginSpec { nodelayUri, { { "delay", juce::String (delay) } } });
    }

    for (auto& channel : farDelay)
    {
        for (auto& instance : channel)
        {
            instance = host.load (megaDelayUri, sampleRate, blockSize);
            prepare (*instance, juce::AudioChannelSet::mono());
        }
    }

    balance = host.load (balanceUri, sampleRate, blockSize);
    prepare (*balance, juce::AudioChannelSet::stereo());
}

void HostedChain::setBalance (const juce::String& symbol, float value)
{
    applySettings (*balance, PluginSpec { balanceUri, { { symbol, juce::String (value) } } });
}

void HostedChain::setFarDelay (int samples)
{
    for (auto& channel : farDelay)
    {
        auto rest = samples;
        for (auto& instance : channel)
        {
            // E.g. 500000 samples over three instances gives 240000, 240000 and 20000; any further
            // instance gets 0.
            const auto part = juce::jmin (rest, megaDelayLongest);
            applySettings (*instance, PluginSpec { megaDelayUri, { { "delay", juce::String (part) } } });
            rest -= part;
        }
    }
}

HostedChain::~HostedChain()
{
    // Stops the audio thread before the plug-ins it uses are destroyed with the members.
    stop();
}

void HostedChain::start()
{
    startThread (juce::Thread::Priority::high);
}

void HostedChain::stop()
{
    // Waits up to 2 s for run() to see threadShouldExit.
    stopThread (2000);
}

void HostedChain::run()
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // A fixed seed gives the same noise on every run.
    juce::Random random (42);
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    auto next = std::chrono::steady_clock::now();
    double outSum = 0.0, inSum = 0.0;
    int counted = 0;
    // A quarter-second window, e.g. 12000 samples at 48000 Hz.
    const auto window = (int) (sampleRate / 4);
    // Goertzel filter at the probe frequency over each window.
    double probeState[2] = {}, probeCoefficient = 0.0;

    while (! threadShouldExit())
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, 0.1f * (2.0f * random.nextFloat() - 1.0f));

        // The input level is taken from the left channel only.
        for (int i = 0; i < blockSize; ++i)
            inSum += (double) block.getSample (0, i) * block.getSample (0, i);

        tavlin[0]->processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            // A one-channel view onto the block's own memory, so that the mono plug-ins process
            // that channel in place.
            juce::AudioBuffer<float> channel (block.getArrayOfWritePointers() + ch, 1, blockSize);
            nodelay[ch]->processBlock (channel, midi);
            for (auto& instance : farDelay[ch])
                instance->processBlock (channel, midi);
        }

        balance->processBlock (block, midi);
        // The gain is read on each block, so a change takes effect from the next block.
        block.applyGain (processedGain.load());

        tavlin[1]->processBlock (block, midi);

        // The coefficient changes only at a window's start, so a whole window is filtered at one
        // frequency.
        if (counted == 0)
            probeCoefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * probeHz.load() / sampleRate);

        for (int i = 0; i < blockSize; ++i)
        {
            outSum += (double) block.getSample (0, i) * block.getSample (0, i) + (double) block.getSample (1, i) * block.getSample (1, i);
            // Goertzel recurrence on the left output: s[n] = x[n] + c s[n-1] - s[n-2].
            const auto filtered = block.getSample (0, i) + probeCoefficient * probeState[0] - probeState[1];
            probeState[1] = probeState[0];
            probeState[0] = filtered;
        }

        if ((counted += blockSize) >= window)
        {
            // outSum holds both channels, so halving it gives the mean square of one channel.
            outputDb.store (levelDb (outSum / 2.0, counted));
            // A sine of amplitude a gives |X| = a N / 2, so its mean square is 2 |X|^2 / N^2.
            const auto power = probeState[0] * probeState[0] + probeState[1] * probeState[1]
                               - probeCoefficient * probeState[0] * probeState[1];
            // power is |X|^2; levelDb divides once more by counted, so 2 power / N becomes the
            // mean square 2 |X|^2 / N^2.
            probeDb.store (levelDb (2.0 * juce::jmax (0.0, power) / counted, counted));
            // The filter starts again from zero for each window.
            probeState[0] = probeState[1] = 0.0;
            inputDb.store (levelDb (inSum, counted));
            outSum = inSum = 0.0;
            counted = 0;
        }

        // Real-time pace, like a sound card; after a stall it drops the lost time instead of
        // catching up in a burst.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        const auto now = std::chrono::steady_clock::now();

        // E.g. after a 300 ms stall it carries on from now instead of processing 300 ms of blocks
        // back to back.
        if (now - next > std::chrono::milliseconds (100))
            next = now;

        std::this_thread::sleep_until (next);
    }
}

std::unique_ptr<juce::XmlElement> HostedChain::readSettings (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    // The formats wrap the plug-in's own state document: VST3 as base64 component state in
    // the host's XML, LV2 as a base64 "StateString" property in Turtle.
    juce::String base64;

    if (instance.getPluginDescription().pluginFormatName == "VST3")
    {
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                base64 = component->getAllSubText().trim();
    }
    else
    {
        const auto turtle = state.toString();
        const auto property = turtle.indexOf ("StateString>");
        // The base64 is the text between the first quote after the property name and the next
        // quote.
        const auto open = property < 0 ? -1 : turtle.indexOf (property, "\"");
        const auto close = open < 0 ? -1 : turtle.indexOf (open + 1, "\"");
        base64 = close < 0 ? juce::String() : turtle.substring (open + 1, close);
    }

    juce::MemoryBlock document;
    // Missing or undecodable state gives nullptr, as does a document without
    // ParameterForSerialization.
    if (base64.isEmpty() || ! document.fromBase64Encoding (base64))
        return nullptr;

    const auto root = juce::parseXML (document.toString());
    const auto* settings = root != nullptr ? root->getChildByName ("ParameterForSerialization") : nullptr;
    // A copy is returned because `settings` belongs to `root`, which is freed on return.
    return settings != nullptr ? std::make_unique<juce::XmlElement> (*settings) : nullptr;
}
