/*
 * Carries a Tavlin state document into and out of a hosted plug-in inside that format's own state.
 * VST3 gets an XML element whose IComponent child holds the base64 bytes, turned to binary with
 * JUCE's XML helpers. LV2 gets the base64 text in place of the quoted value after "StateString>"
 * in the instance's current Turtle text. Both directions find that value with stateStringText, so
 * what readTavlinState extracts is what restoreTavlinState put there.
 */
#include "HostedTavlinState.h"

#include "ChainError.h"

namespace
{
// Every failure here is reported with the plug-in exit code, 3.
[[noreturn]] void fail (const juce::String& message)
{
    throw ChainError (ChainError::plugin, message.toStdString());
}

/** Where the quoted value of the LV2 state's "StateString" property lies; starting at -1 when
    there is none. */
juce::Range<int> stateStringText (const juce::String& turtle)
{
    // A plain text search: the first "StateString>", then the next two double quotes after it. For
    // `StateString> "abc"` the range covers the three characters between the quotes; base64 text
    // itself has no double quote.
    const auto property = turtle.indexOf ("StateString>");
    const auto open = property < 0 ? -1 : turtle.indexOf (property, "\"");
    const auto close = open < 0 ? -1 : turtle.indexOf (open + 1, "\"");
    return close < 0 ? juce::Range<int> (-1, -1) : juce::Range<int> (open + 1, close);
}
} // namespace

void restoreTavlinState (juce::AudioPluginInstance& instance, const juce::String& document)
{
    // The document's UTF-8 bytes without a terminator; these are what gets base64-encoded.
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
        // The instance's own current state is edited, not rebuilt, so every other property it
        // carries is kept.
        instance.getStateInformation (current);
        auto turtle = current.toString();

        const auto text = stateStringText (turtle);
        if (text.getStart() < 0)
            fail ("the LV2 state of " + instance.getName() + " has no Tavlin state string");

        // Only the text between the quotes is swapped; the quotes themselves stay.
        turtle = turtle.replaceSection (text.getStart(), text.getLength(), bytes.toBase64Encoding());
        instance.setStateInformation (turtle.toRawUTF8(), (int) turtle.getNumBytesAsUTF8());
        return;
    }

    fail ("cannot configure a " + format + " plug-in");
}

juce::String readTavlinState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    juce::MemoryBlock bytes;
    const auto format = instance.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        // Unparsable XML or no IComponent child leaves bytes empty, so an empty string is
        // returned.
        if (const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            bytes.fromBase64Encoding (component->getAllSubText().trim());
    }
    else if (format == "LV2")
    {
        const auto turtle = state.toString();
        const auto text = stateStringText (turtle);
        if (text.getStart() >= 0)
            bytes.fromBase64Encoding (turtle.substring (text.getStart(), text.getEnd()));
    }

    // Other formats also leave bytes empty and give an empty string.
    return bytes.toString();
}
