/*
 * Turns the downloaded update document into an UpdateInfoResult. parseUpdateDocument rejects text
 * that fails a shape check or lacks a "Products" child, and only then hands it to the framework
 * parser. readUpdateDocument then walks the product entries of a parsed document. Each entry is
 * sorted by whether its major number matches the running version.
 */
#include "UpdateDocument.h"

#include "SemanticVersion.h"

#include "Parameters/DocumentShape.h"

#include <limits>

namespace
{
// "downloadtime" as written by the check; anything else reads as 0 instead of overflowing.
juce::int64 readMilliseconds (const juce::String& text)
{
    constexpr auto limit = std::numeric_limits<juce::int64>::max();
    auto p = text.getCharPointer();
    juce::int64 value = 0;

    // Digits are read up to the first non-digit, so "123abc" gives 123. A value that would pass
    // the int64 maximum stays at the maximum.
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (juce::int64) (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return value;
}
} // namespace

juce::String UpdateInfoResult::toString() const
{
    return "Last check time : " + juce::String (time) + "\n"
           + "latestVer : " + latestVer + "\n"
           + "doanloadpage : " + downloadpage + "\n"
           + "latestMajorVer : " + latestMajorVer + "\n"
           + "majorUpdateDownloadpage : " + majorUpdateDownloadpage + "\n";
}

std::unique_ptr<juce::XmlElement> parseUpdateDocument (const juce::String& text)
{
    // The framework's parser can loop for ever on text content with entities and processing
    // instructions; the update document never has any.
    if (! DocumentShape::isElementsAndAttributesOnly (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
        return {};

    auto document = juce::parseXML (text);
    if (document == nullptr || document->getChildByName ("Products") == nullptr)
        return {};

    return document;
}

// Checks "Products" again because any element may be passed in, not only one from
// parseUpdateDocument. result.time is written even when the product is absent. Fields of a kind
// with no matching entry keep their earlier values.
bool readUpdateDocument (const juce::XmlElement& document, const juce::String& productName, const juce::String& currentVersion,
                         UpdateInfoResult& result)
{
    const auto* products = document.getChildByName ("Products");
    if (products == nullptr)
        return false;

    const auto current = getVersionFromString (currentVersion);
    result.time = readMilliseconds (document.getStringAttribute ("downloadtime"));

    auto found = false;

    for (const auto* entry : products->getChildIterator())
    {
        if (entry->getStringAttribute ("name") != productName)
            continue;

        found = true;
        const auto ver = entry->getStringAttribute ("ver");
        const auto page = entry->getStringAttribute ("downloadpage");

        // With current version "2.1.0", an entry "3.0.0" has major 3, not 2, so it fills
        // latestMajorVer. An entry "2.4.0" fills latestVer.
        if (getVersionFromString (ver).major != current.major)
        {
            result.latestMajorVer = ver;
            result.majorUpdateDownloadpage = page;
        }
        else
        {
            result.latestVer = ver;
            result.downloadpage = page;
        }
    }

    return found;
}
