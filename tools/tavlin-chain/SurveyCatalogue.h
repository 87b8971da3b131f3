#pragma once

#include "SurveyOptions.h"

#include <vector>

/** One plug-in the survey may measure. */
struct SurveyCandidate
{
    juce::String format;     // "lv2" or "vst3"
    juce::String identifier; // LV2 URI or VST3 bundle path
    juce::String name;
    juce::String maker;      // empty where it is only known once loaded (VST3)

    // Known without loading (LV2): a plug-in without audio in or out, or an instrument, is
    // reported as skipped without a child process.
    juce::String skipReason;

    /** "format identifier": what a results file is keyed by. */
    juce::String key() const { return format + " " + identifier; }
};

/** The installed plug-ins the options select, sorted by key. Reads LV2 metadata only and never
    loads a VST3 module in this process. */
std::vector<SurveyCandidate> findSurveyCandidates (const SurveyOptions& options);

/** Which of N shards a plug-in falls in: the same for every machine and every run. */
int surveyShardOf (const juce::String& key, int shardCount);

/** Whether `text` matches any of the wildcards (any case); true when there are none. */
bool matchesAnyWildcard (const juce::String& text, const juce::StringArray& wildcards);
