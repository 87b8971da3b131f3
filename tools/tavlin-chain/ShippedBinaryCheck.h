#pragma once

#include "ChainOptions.h"
#include "InputSignal.h"
#include "NullDepth.h"
#include "PluginChain.h"
#include "PluginHost.h"
#include "ProgressBar.h"

/** Result of hosting the built Tavlin binary as pre and post around a chain. */
struct ShippedBinaryReport
{
    juce::String tavlin;
    juce::StringArray chain;
    double sampleRate = 0.0;
    int blockSize = 0;
    bool measured = false;  // the latencies are what "Latency Correction" stored, not typed ones
    int storedLatency = 0;
    int appliedLatency = 0; // what the delay line applies: the stored latency limited to 10 s
    int storedLatencyRight = 0;
    int appliedLatencyRight = 0;
    NullDepth null;

    juce::String toTable() const;
    juce::String toJson() const;
};

/** Loads the Tavlin binary twice through the plug-in hosting, configures the two instances
    through their state documents (pre; post with difference output and the given latencies),
    runs the message loop until they can pair, then listens to the difference. Without given
    latencies the post's state document asks for "Latency Correction" first and the post's
    stored result is used. */
ShippedBinaryReport checkShippedBinary (PluginHost& host, PluginChain& chain, InputSignal& input,
                                        const ChainOptions& options, ProgressBar& progress);
