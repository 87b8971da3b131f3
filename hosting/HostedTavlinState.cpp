#include "HostedTavlinState.h"

#include "ChainError.h"

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    throw ChainError (ChainError::plugin, message.toStdString());
}
} // namespace

void restoreTavlinState (juce::AudioPluginInstance& instance, const juce::String& document)
{
    const juce::MemoryBlock bytes (document.toRawUTF8(), document.getNumBytesAsUTF8());
    const auto format = instance.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        return;
    }

    if (format == "LV2")
    {
        juce::MemoryBlock current;
        instance.getStateInformation (current);
        auto turtle = current.toString();

        const auto property = turtle.indexOf ("StateString>");
        const auto open = property < 0 ? -1 : turtle.indexOf (property, "\"");
        const auto close = open < 0 ? -1 : turtle.indexOf (open + 1, "\"");
        if (close < 0)
            fail ("the LV2 state of " + instance.getName() + " has no Tavlin state string");

        turtle = turtle.replaceSection (open + 1, close - open - 1, bytes.toBase64Encoding());
        instance.setStateInformation (turtle.toRawUTF8(), (int) turtle.getNumBytesAsUTF8());
        return;
    }

    fail ("cannot configure a " + format + " plug-in");
}

