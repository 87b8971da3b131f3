#pragma once

#include "PluginSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Finds and loads third-party LV2 and VST3 plug-ins. Message thread only. */
class PluginHost
{
public:
    PluginHost();

    /** Loads an LV2 URI or a VST3 bundle path; throws ChainError (plugin) when it cannot. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& identifier, double sampleRate, int blockSize);

    /** What the plug-in says of itself (for a VST3, its module is loaded to ask); throws
        ChainError (plugin) when there is no such plug-in. */
    juce::PluginDescription describe (const juce::String& identifier);

    /** Makes the LV2 bundles in these folders known beside the installed ones. */
    void addLv2Folders (const juce::FileSearchPath& folders);

    /** One line per installed plug-in: format, identifier and name. */
    juce::StringArray listInstalled();

    static bool looksLikeVst3 (const juce::String& identifier);

private:
    juce::AudioPluginFormat& formatFor (const juce::String& identifier);

    juce::AudioPluginFormatManager formats;
};

/** Gives the instance a main input and output of `set` (others disabled); false when refused. */
bool setMainLayout (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& set);

/** Applies NAME=VALUE settings; throws ChainError (plugin) for an unknown name or a bad value. */
void applySettings (juce::AudioPluginInstance& instance, const PluginSpec& request);
