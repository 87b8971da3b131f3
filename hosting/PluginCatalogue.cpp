/*
 * Fills a KnownPluginList either from the XML cache file (loadOrScan) or by scanning LV2 and VST3
 * folders (rescan), which then rewrites the cache. The pedal file beside the cache is handed to
 * every directory scanner. Blacklisted files carry over from one rescan to the next and, with this
 * scan's failures, make up getSkipped. find only filters the list in memory, so it finds nothing
 * until one of the two loads has run.
 */
#include "PluginCatalogue.h"

// For a cache named plugins.xml, the pedal is plugins-scanning.txt in the same folder.
PluginCatalogue::PluginCatalogue (const juce::File& cacheFile)
    : cache (cacheFile), pedal (cacheFile.getSiblingFile (cacheFile.getFileNameWithoutExtension() + "-scanning.txt"))
{
}

void PluginCatalogue::loadOrScan()
{
    if (auto xml = juce::parseXML (cache))
    {
        list.recreateFromXml (*xml);
        // An empty list counts as no cache, so it also leads to a scan.
        if (! list.getTypes().isEmpty())
            return;
    }
    rescan();
}

void PluginCatalogue::rescan()
{
    // What crashed the last scan stays skipped.
    const auto skippedBefore = list.getBlacklistedFiles();
    list.clear();
    for (const auto& file : skippedBefore)
        list.addToBlacklist (file);
    // Holds only the failures of the current scan.
    failed.clear();

    juce::OwnedArray<juce::AudioPluginFormat> formats;
    formats.add (new juce::LV2PluginFormat());
    formats.add (new juce::VST3PluginFormat());

    for (auto* format : formats)
    {
        const auto isLv2 = format->getName() == "LV2";
        // With useOnly, each format gets only its own folders instead of the defaults.
        auto paths = onlyGiven ? (isLv2 ? onlyLv2 : onlyVst3) : format->getDefaultLocationsToSearch();
        // The LV2 hosting always knows the installed bundles: a format given no folders is left out.
        if (onlyGiven && paths.getNumPaths() == 0)
            continue;
        if (isLv2)
            for (int i = 0; i < extraLv2.getNumPaths(); ++i)
                paths.add (extraLv2[i]);

        // Folders are searched recursively, and the pedal file records the file that is being
        // scanned.
        juce::PluginDirectoryScanner scanner (list, *format, paths, true, pedal);
        juce::String name;
        // Each call scans one file; the loop ends when none are left, and the reported name is
        // unused.
        while (scanner.scanNextFile (false, name))
        {
        }
        failed.addArray (scanner.getFailedFiles());
    }

    // The cache folder is created first so the write has somewhere to go; if createXml gives
    // nothing, the old file stays.
    cache.getParentDirectory().createDirectory();
    if (auto xml = list.createXml())
        xml->writeTo (cache);
}

std::vector<juce::PluginDescription> PluginCatalogue::find (const juce::String& text) const
{
    // A blank text gives no words, so every plug-in matches.
    const auto words = juce::StringArray::fromTokens (text.trim(), true);
    std::vector<juce::PluginDescription> found;

    for (const auto& description : list.getTypes())
    {
        const auto haystack = description.name + " " + description.manufacturerName + " " + description.pluginFormatName + " "
                              + description.fileOrIdentifier;
        bool all = true;
        for (const auto& word : words)
            all = all && haystack.containsIgnoreCase (word);
        if (all)
            found.push_back (description);
    }

    // Natural and case-insensitive, so "EQ 2" sorts before "EQ 10".
    std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) {
        return a.name.compareNatural (b.name, false) < 0;
    });
    return found;
}

juce::StringArray PluginCatalogue::getSkipped() const
{
    auto skipped = list.getBlacklistedFiles();
    skipped.addArray (failed);
    // A file that is both blacklisted and failed appears only once.
    skipped.removeDuplicates (false);
    return skipped;
}
