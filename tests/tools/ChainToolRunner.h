#pragma once

#include <juce_core/juce_core.h>

/** Runs the built tavlin-chain as a user would, optionally with another HOME. */
struct ChainToolRun
{
    int exitCode = -1;
    juce::String output; // standard output
    juce::String errors; // standard error

    /** The JSON report on standard output, or a void var. */
    juce::var json() const { return juce::JSON::parse (output); }
};

ChainToolRun runChainTool (const juce::StringArray& arguments, const juce::String& home = {});

/** A temporary HOME whose ~/.lv2 holds the freshly built Tavlin bundle, so that the LV2
    hosting (which looks only in the standard folders) finds that build. */
juce::File homeWithBuiltLv2Bundle();

/** The built VST3 bundle folder. */
juce::File builtVst3Bundle();
