#pragma once

#include "UpdateCache.h"
#include "UpdateSite.h"

#include <atomic>
#include <mutex>

/** Looks up whether a newer version of a product is published. The update document is kept in the
    maker's folder and downloaded again only when the copy is old: after a day when the product was
    up to date, after 30 days when an update was already known. The calls block until the download
    ends; run them on a background thread (see BackgroundUpdateCheck). cancel() may be called from
    any other thread. */
class UpdateChecker
{
public:
    explicit UpdateChecker (UpdateSite site = UpdateSite::maker());

    /** True when a newer version with the same major number is published; downloadUrl then holds
        its download page. */
    bool check (const juce::String& productName, const juce::String& currentVersion, juce::String& downloadUrl);

    /** Fills result from the cache, or from a fresh download when the cache is missing or stale. */
    bool getUpdateInfo (const juce::String& productName, const juce::String& currentVersion, UpdateInfoResult& result, juce::String& error);

    /** Downloads the document and replaces the cache with it. A failure leaves the cache as it was;
        a failed connection sets error. */
    bool retrieveUpdatesXML (juce::String& error);

    /** Any thread: ends a running download at once and refuses later ones. */
    void cancel();

private:
    bool download (juce::MemoryOutputStream& body, juce::String& error);
    bool isCancelled() const;

    const UpdateSite site;
    std::atomic<bool> cancelled { false };
    std::mutex streamLock;
    juce::WebInputStream* runningStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

/** The check against the maker's site, on the calling thread. */
bool OrloUpdateCheck (juce::String productName, juce::String currentVersion, juce::String& downloadUrl);
bool getUpdateInfo (juce::String productName, juce::String currentVersion, UpdateInfoResult& result, juce::String& error);
bool retrieveUpdatesXML (juce::String& error);
