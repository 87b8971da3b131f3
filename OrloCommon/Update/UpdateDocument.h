#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** What the update document says about one product, seen from its running version. */
struct UpdateInfoResult
{
    /** When the cached document was downloaded, milliseconds since 1970. */
    juce::int64 time = 0;
    /** Newest version with the running version's major number, and its download page. */
    juce::String latestVer { "0.0.0" };
    juce::String downloadpage;
    /** Newest version with another major number, and its download page. */
    juce::String latestMajorVer { "0.0.0" };
    juce::String majorUpdateDownloadpage;

    juce::String toString() const;
};

/** The update document in text form, parsed. Null unless it is elements and attributes only, well
    formed and has a "Products" child under the root. Any thread. */
std::unique_ptr<juce::XmlElement> parseUpdateDocument (const juce::String& text);

/** Fills result from a parsed document: the download time and the entries of productName, later
    entries overriding earlier ones of the same major kind. True when the product is listed. Any
    thread. */
bool readUpdateDocument (const juce::XmlElement& document, const juce::String& productName, const juce::String& currentVersion,
                         UpdateInfoResult& result);
