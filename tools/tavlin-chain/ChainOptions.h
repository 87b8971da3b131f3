#pragma once

#include "PluginSpec.h"

#include <juce_core/juce_core.h>

#include <vector>

struct ChainOptions
{
    std::vector<PluginSpec> plugins;
    juce::String inputFile;
    juce::String signal = "noise";
    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    int blockSize = 512;
    /** Offline renders in some hosts use blocks this long. */
    static constexpr int maxBlockSize = 131072;
    int numChannels = 2;
    double durationSeconds = 5.0;
    int group = 0;
    bool list = false;
    bool json = false;
    bool help = false;
    bool version = false;
    bool progress = true;

    // --analysis: a display's analysis after the latency correction instead of the null test:
    // spectrum, response, scope or dynamics.
    juce::String analysis;
    juce::String csvFile; // "-" for standard output (spectrum and response)
    int fftSize = 0;      // 0: the analysis's own default

    // Hosting the built Tavlin binary as pre and post around the chain.
    juce::String tavlinBinary;
    int tavlinLatency = -1;      // -1: measured by "Latency Correction"
    int tavlinLatencyRight = -1; // -1: the same as the left

    // --png: the picture the window shows for the analysis, logical size and zoom in percent.
    juce::String pngFile;
    int pngWidth = 1000, pngHeight = 500;
    int pngScalePercent = 100;

    double scopeRangeSec = 0.0; // 0: the analysis mode's own
    int scopeTrigger = 0;       // 0: the analysis mode's own
    double scopeThreshold = 0.0;
    bool scopeThresholdGiven = false;

    /** Throws ChainError (usage) for anything it cannot understand. */
    static ChainOptions parse (const juce::StringArray& arguments);

    /** One command-line argument as text. Throws ChainError (usage) for bytes that are not
        UTF-8: the framework's string functions would read past the end of them. */
    static juce::String argumentFromBytes (const char* bytes, size_t length);
    static juce::String helpText();
};
