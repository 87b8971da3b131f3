#include "UpdateSite.h"

namespace
{
constexpr const char* makerDocument = "https://www.orlo-audio.com/updates.xml";
constexpr int longestDownloadPage = 2048;

bool isLoopbackHost (const juce::String& host)
{
    return host == "127.0.0.1" || host == "[::1]";
}

// The host of "scheme://host[:port]/...", empty when there is none or when the address carries user
// information, which could make a loopback-looking address lead elsewhere.
juce::String hostOf (const juce::String& url)
{
    const auto afterScheme = url.fromFirstOccurrenceOf ("://", false, false);
    const auto end = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? afterScheme : afterScheme.substring (0, end);

    if (authority.containsChar ('@'))
        return {};

    if (authority.startsWithChar ('['))
        return authority.upToFirstOccurrenceOf ("]", true, false);

    return authority.upToFirstOccurrenceOf (":", false, false);
}
} // namespace

UpdateSite UpdateSite::maker()
{
    return { juce::URL (makerDocument) };
}

bool UpdateSite::isFetchable() const
{
    const auto host = hostOf (document.toString (false));

    if (host.isEmpty())
        return false;

    if (document.getScheme() == "https")
        return true;

    return document.getScheme() == "http" && isLoopbackHost (host);
}

bool isOpenableDownloadPage (const juce::String& url)
{
    if (url.length() > longestDownloadPage || ! url.startsWith ("https://"))
        return false;

    // RFC 3986 characters less '$', none of which a shell treats specially inside double quotes.
    if (! url.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01"
                            "23456789-._~:/?#[]@!&'()*+,;=%"))
        return false;

    return hostOf (url).isNotEmpty();
}
