#include "HostedChain.h"

#include <stdexcept>
#include <thread>

namespace
{
constexpr const char* nodelayUri = "http://gareus.org/oss/lv2/nodelay";

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& id)
{
    const auto isVst3 = id.endsWithIgnoreCase (".vst3");

    for (auto* format : formats.getFormats())
    {
        if (format->getName() != (isVst3 ? "VST3" : "LV2"))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, id);

        if (found.isEmpty())
            break;

        juce::String error;
        if (auto instance = formats.createPluginInstance (*found[0], HostedChain::sampleRate, HostedChain::blockSize, error))
            return instance;

        throw std::runtime_error ((id + ": " + error).toStdString());
    }

    throw std::runtime_error (("cannot find " + id).toStdString());
}

void prepare (juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    instance.setBusesLayout (layout);
    instance.setRateAndBufferSizeDetails (HostedChain::sampleRate, HostedChain::blockSize);
    instance.prepareToPlay (HostedChain::sampleRate, HostedChain::blockSize);
}

void setDelay (juce::AudioPluginInstance& nodelay, int delay)
{
    for (auto* parameter : nodelay.getParameters())
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            if (hosted->getParameterID() == "sym:delay")
            {
                parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (delay)));
                return;
            }
        }
    }

    throw std::runtime_error ("nodelay has no delay parameter");
}

float levelDb (double sumSquares, int count)
{
    return juce::Decibels::gainToDecibels ((float) std::sqrt (sumSquares / juce::jmax (1, count)), -200.0f);
}
} // namespace

HostedChain::HostedChain (const juce::String& tavlin, int delay) : juce::Thread ("tavlin-host audio")
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());

    instances[0] = load (formats, tavlin);
    instances[1] = load (formats, nodelayUri);
    instances[2] = load (formats, tavlin);

    for (auto& instance : instances)
        prepare (*instance);

    setDelay (*instances[1], delay);
}

HostedChain::~HostedChain()
{
    stop();
}

void HostedChain::start()
{
    startThread (juce::Thread::Priority::high);
}

void HostedChain::stop()
{
    stopThread (2000);
}

void HostedChain::run()
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (42);
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    auto next = std::chrono::steady_clock::now();
    double outSum = 0.0, inSum = 0.0;
    int counted = 0;
    const auto window = (int) (sampleRate / 4);

    while (! threadShouldExit())
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, 0.1f * (2.0f * random.nextFloat() - 1.0f));

        for (int i = 0; i < blockSize; ++i)
            inSum += (double) block.getSample (0, i) * block.getSample (0, i);

        for (auto& instance : instances)
            instance->processBlock (block, midi);

        for (int i = 0; i < blockSize; ++i)
            outSum += (double) block.getSample (0, i) * block.getSample (0, i) + (double) block.getSample (1, i) * block.getSample (1, i);

        if ((counted += blockSize) >= window)
        {
            outputDb.store (levelDb (outSum / 2.0, counted));
            inputDb.store (levelDb (inSum, counted));
            outSum = inSum = 0.0;
            counted = 0;
        }

        // Real-time pace, like a sound card.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        std::this_thread::sleep_until (next);
    }
}

std::unique_ptr<juce::XmlElement> HostedChain::readSettings (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    auto root = juce::parseXML (state.toString());

    if (root == nullptr || root->getChildByName ("ParameterForSerialization") == nullptr)
        return nullptr;

    return std::make_unique<juce::XmlElement> (*root->getChildByName ("ParameterForSerialization"));
}

void HostedChain::writeSettings (juce::AudioPluginInstance& instance, const juce::XmlElement& settings)
{
    juce::XmlElement root ("Tavlin");
    root.addChildElement (new juce::XmlElement (settings));
    const auto text = root.toString();
    instance.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}
