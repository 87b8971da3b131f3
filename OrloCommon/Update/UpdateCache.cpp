#include "UpdateCache.h"

#include "DefaultDirectory.h"

#include <filesystem>

namespace
{
// Far above any document the check writes; a bigger file is not ours to read whole.
constexpr juce::int64 largestCache = 4 * 1024 * 1024;
} // namespace

juce::File getUpdateCacheFile()
{
    return juce::File (getOrloDirectory()).getChildFile ("updates.xml");
}

bool loadUpdatesXml (const juce::String& productName, const juce::String& currentVersion, UpdateInfoResult& result)
{
    const auto file = getUpdateCacheFile();

    if (! file.existsAsFile() || file.getSize() > largestCache)
        return false;

    const auto document = parseUpdateDocument (file.loadFileAsString());
    return document != nullptr && readUpdateDocument (*document, productName, currentVersion, result);
}

bool writeUpdateCache (const juce::XmlElement& document)
{
    const auto cache = getUpdateCacheFile();
    const juce::TemporaryFile temporary (cache, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        document.writeTo (out);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // One rename replaces the old cache: there is never a moment without a whole file.
    std::error_code error;
    std::filesystem::rename (std::filesystem::u8path (temporary.getFile().getFullPathName().toStdString()),
                             std::filesystem::u8path (cache.getFullPathName().toStdString()), error);
    return ! error;
}
