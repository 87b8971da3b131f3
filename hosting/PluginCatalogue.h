#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The installed LV2 and VST3 plug-ins, scanned once and cached in a file. A VST3 module is
    loaded to be scanned; the file it is in is written down first (a dead-man's pedal), so a
    module that takes the program down is skipped by every later scan and listed as such.
    LV2 plug-ins are read from their metadata, without loading them. Message thread only. */
class PluginCatalogue
{
public:
    /** `cacheFile` holds the list; the pedal lies beside it. */
    explicit PluginCatalogue (const juce::File& cacheFile);

    /** Reads the cache, or scans when there is none or it cannot be read. */
    void loadOrScan();

    /** Scans the default places of both formats (and the extra LV2 folders) anew. */
    void rescan();

    /** Makes LV2 bundles in these folders known beside the installed ones (tests' fixtures). */
    void addLv2Folders (const juce::FileSearchPath& folders) { extraLv2 = folders; }

    /** Scans only these folders instead of the formats' default places; a format given none
        is not scanned (tests). */
    void useOnly (const juce::FileSearchPath& lv2Folders, const juce::FileSearchPath& vst3Folders)
    {
        onlyLv2 = lv2Folders;
        onlyVst3 = vst3Folders;
        onlyGiven = true;
    }

    /** Plug-ins whose name, maker, format or identifier contain every word of `text` (any case). */
    std::vector<juce::PluginDescription> find (const juce::String& text) const;

    /** Files that took a scan down (skipped since) or could not be read as plug-ins. */
    juce::StringArray getSkipped() const;

private:
    juce::File cache, pedal;
    juce::FileSearchPath extraLv2, onlyLv2, onlyVst3;
    bool onlyGiven = false;
    juce::KnownPluginList list;
    juce::StringArray failed;
};
