#pragma once

#include "Update/UpdateCache.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlin::test
{
/** One product line of an update document. */
struct ProductEntry
{
    std::string name, ver, page;
};

/** The download page the tests publish for a version of Tavlin. */
inline std::string pageFor (const std::string& ver)
{
    return "https://downloads.example.com/tavlin/" + ver;
}

inline ProductEntry tavlinAt (const std::string& ver)
{
    return { "Tavlin", ver, pageFor (ver) };
}

/** value escaped for a double-quoted attribute. */
inline std::string attribute (const std::string& value)
{
    std::string escaped;
    for (const auto c : value)
    {
        switch (c)
        {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

/** An update document as the maker's site publishes it, or, with a download time, as the cache
    holds it. */
inline std::string updateDocument (const std::vector<ProductEntry>& entries, std::optional<juce::int64> downloadTime = std::nullopt)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates";
    if (downloadTime)
        text += " downloadtime=\"" + std::to_string (*downloadTime) + "\"";
    text += ">\n  <Products>\n";
    for (const auto& e : entries)
        text += "    <Product name=\"" + attribute (e.name) + "\" ver=\"" + attribute (e.ver) + "\" downloadpage=\"" + attribute (e.page)
                + "\"/>\n";
    return text + "  </Products>\n</updates>\n";
}

/** Milliseconds since 1970 of a moment the given number of hours ago. */
inline juce::int64 hoursAgo (double hours)
{
    return juce::Time::currentTimeMillis() - (juce::int64) (hours * 3600.0 * 1000.0);
}

inline void writeCacheBytes (const std::string& bytes)
{
    getUpdateCacheFile().replaceWithData (bytes.data(), bytes.size());
}

/** The cache file's bytes; nullopt when there is none. */
inline std::optional<std::string> cacheBytes()
{
    const auto file = getUpdateCacheFile();
    if (! file.existsAsFile())
        return std::nullopt;

    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return std::string ((const char*) data.getData(), data.getSize());
}

inline void removeCache()
{
    getUpdateCacheFile().deleteFile();
}
} // namespace tavlin::test
