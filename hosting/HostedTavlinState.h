#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Hands a Tavlin state document to a hosted instance, wrapped the way its format carries
    plug-in state: VST3 as the component state inside the host's state element, LV2 as the
    base64 "StateString" property of the plug-in's saved state. Throws ChainError (plugin)
    when the instance is of another format or its LV2 state has no Tavlin state string. */
void restoreTavlinState (juce::AudioPluginInstance&, const juce::String& document);

/** The Tavlin state document a hosted instance holds, unwrapped from its format's state the
    way restoreTavlinState wraps it; empty when there is none. */
juce::String readTavlinState (juce::AudioPluginInstance&);
