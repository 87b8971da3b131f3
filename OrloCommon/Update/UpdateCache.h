#pragma once

#include "UpdateDocument.h"

/** The cached update document, "updates.xml" in the maker's folder. It is shared by all of the
    maker's products and by every host process; it is only ever replaced whole. */
juce::File getUpdateCacheFile();

/** Reads the cache into result. True when the cache is a readable update document that lists
    productName. Any thread. */
bool loadUpdatesXml (const juce::String& productName, const juce::String& currentVersion, UpdateInfoResult& result);

/** Replaces the cache with document in one step: it is written to a temporary file beside the cache
    and renamed over it, so a reader or a second writer never meets half a file, and a failed write
    leaves the old cache as it was. Any thread. */
bool writeUpdateCache (const juce::XmlElement& document);
