#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** One plug-in of the chain: an LV2 URI or a VST3 bundle path, and parameter settings. */
struct PluginSpec
{
    juce::String identifier;
    std::vector<std::pair<juce::String, juce::String>> settings; // name or symbol, value
};
