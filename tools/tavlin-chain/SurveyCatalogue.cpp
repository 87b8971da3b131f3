/*
 * Builds the list of plug-ins a survey visits. It scans LV2 and VST3 locations for the requested
 * formats, then filters candidates by identifier and name wildcards, by maker for LV2 only, and by
 * a hashed shard. Finally it sorts by key and drops repeated keys. Each key maps to one fixed
 * shard, so runs with the same shard count and different indices split the catalogue without
 * overlap.
 */
#include "SurveyCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

int surveyShardOf (const juce::String& key, int shardCount)
{
    // FNV-1a over the UTF-8 bytes: stable across runs, machines and library versions.
    juce::uint64 hash = 14695981039346656037ull;
    for (auto* p = key.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (juce::uint8) *p;
        hash *= 1099511628211ull;
    }
    // A shardCount below 1 is treated as 1, which puts every key in shard 0.
    return (int) (hash % (juce::uint64) juce::jmax (1, shardCount));
}

bool matchesAnyWildcard (const juce::String& text, const juce::StringArray& wildcards)
{
    // An empty filter list matches everything; matching ignores case.
    if (wildcards.isEmpty())
        return true;
    return std::any_of (wildcards.begin(), wildcards.end(), [&] (const juce::String& w) { return text.matchesWildcard (w, true); });
}

namespace
{
// The checks run in order, so a plug-in with neither input nor output reports "no audio input". An
// usable effect gets an empty reason.
juce::String skipReasonOf (const juce::PluginDescription& description)
{
    if (description.numInputChannels == 0)
        return "no audio input";
    if (description.numOutputChannels == 0)
        return "no audio output";
    return description.isInstrument ? "instrument" : "";
}

void addLv2 (std::vector<SurveyCandidate>& found, const juce::String& extraFolders)
{
    // The format has read the standard folders when it was made; only the extra ones are added.
    juce::LV2PluginFormat format;
    // Extra folders given with ':' separators become ';' for FileSearchPath. Only the first
    // description of a URI fills in name, maker and skip reason; a URI without descriptions keeps
    // the URI as its name.
    for (const auto& uri : format.searchPathsForPlugins (juce::FileSearchPath (extraFolders.replaceCharacter (':', ';')), true, false))
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, uri);
        SurveyCandidate candidate { "lv2", uri, uri, {}, {} };
        if (! descriptions.isEmpty())
        {
            candidate.name = descriptions[0]->name;
            candidate.maker = descriptions[0]->manufacturerName;
            candidate.skipReason = skipReasonOf (*descriptions[0]);
        }
        found.push_back (candidate);
    }
}

void addVst3 (std::vector<SurveyCandidate>& found)
{
    // Finding bundles reads folders only; the module is loaded by the child that measures it.
    juce::VST3PluginFormat format;
    // VST3 candidates carry the file name and no maker, which is why maker filters apply only to
    // LV2.
    for (const auto& path : format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false))
        found.push_back ({ "vst3", path, juce::File (path).getFileNameWithoutExtension(), {}, {} });
}
} // namespace

std::vector<SurveyCandidate> findSurveyCandidates (const SurveyOptions& options)
{
    std::vector<SurveyCandidate> all;
    if (options.formats.isEmpty() || options.formats.contains ("lv2"))
        addLv2 (all, options.lv2Path);
    if (options.formats.isEmpty() || options.formats.contains ("vst3"))
        addVst3 (all);

    std::vector<SurveyCandidate> chosen;
    for (auto& candidate : all)
    {
        const auto makerKnown = candidate.format == "lv2";
        if (matchesAnyWildcard (candidate.identifier, options.identifiers) && matchesAnyWildcard (candidate.name, options.names)
            && (! makerKnown || matchesAnyWildcard (candidate.maker, options.makers))
            && surveyShardOf (candidate.key(), options.shardCount) == options.shardIndex)
            chosen.push_back (candidate);
    }

    // Sorting by key puts equal keys next to each other, which std::unique needs, and gives the
    // same order on every run.
    std::sort (chosen.begin(), chosen.end(), [] (const auto& a, const auto& b) { return a.key() < b.key(); });
    chosen.erase (std::unique (chosen.begin(), chosen.end(), [] (const auto& a, const auto& b) { return a.key() == b.key(); }),
                  chosen.end());
    return chosen;
}
