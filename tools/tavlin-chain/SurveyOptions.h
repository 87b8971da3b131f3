#pragma once

#include <juce_core/juce_core.h>

/** What `tavlin-chain survey` was asked to do. */
struct SurveyOptions
{
    // Which plug-ins: every installed LV2 and VST3 plug-in with audio in and out, narrowed by
    // these filters (all that are given must match).
    juce::StringArray formats;      // "lv2", "vst3"; empty: both
    juce::StringArray identifiers;  // wildcards on the LV2 URI or the VST3 bundle path
    juce::StringArray makers;       // wildcards on the maker, any case
    juce::StringArray names;        // wildcards on the name, any case
    int shardIndex = 0, shardCount = 1; // --shard K/N: index K-1 of N
    juce::String lv2Path;           // LV2 folders searched beside the standard ones

    // How each one is measured, in a child process of its own.
    double sampleRate = 48000.0;
    int blockSize = 512;
    double durationSeconds = 5.0;
    double timeoutSeconds = 180.0;
    int memoryMegabytes = 4096;
    int jobs = 1;

    juce::String resultsFile = "survey.jsonl";
    bool resume = false;
    bool list = false;      // print what would be surveyed, run nothing
    bool progress = true;

    // Reports, written at the end of a survey or, with --report, from existing results.
    juce::StringArray reportFrom;
    juce::String markdownFile;
    juce::String htmlFile;

    // One plug-in, measured in this process: how the survey's children are run.
    juce::String probe;

    bool help = false;

    /** The arguments after "survey". Throws ChainError (usage) for anything it cannot use. */
    static SurveyOptions parse (const juce::StringArray& arguments);
    static juce::String helpText();

    /** The arguments that make a child measure `identifier` as this survey asks. */
    juce::StringArray probeArguments (const juce::String& identifier) const;
};
