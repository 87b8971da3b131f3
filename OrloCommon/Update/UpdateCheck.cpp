#include "UpdateCheck.h"

#include "SemanticVersion.h"

#include <iostream>

namespace
{
constexpr juce::int64 oneDayMs = 86'400'000;
constexpr juce::int64 thirtyDaysMs = 2'592'000'000;
constexpr int chunkBytes = 8192;

// A cache dated in the future (a clock set back, a damaged file) would otherwise never age.
bool isStale (const UpdateInfoResult& cached, const SemanticVersion& current, juce::int64 now)
{
    if (cached.time > now || cached.time < now - thirtyDaysMs)
        return true;

    const auto dayOld = cached.time < now - oneDayMs;

    // No entry for the running major version (or none for the product): asking again at every
    // opening would not change that; once a day, as when the running version is the latest.
    if (cached.latestVer == UpdateInfoResult().latestVer)
        return dayOld;

    const auto latest = getVersionFromString (cached.latestVer);
    return (current == latest && dayOld) || current > latest;
}

juce::String currentThreadName()
{
    if (auto* thread = juce::Thread::getCurrentThread())
        return thread->getThreadName();

    return "none";
}
} // namespace

UpdateChecker::UpdateChecker (UpdateSite siteToUse)
    : site (std::move (siteToUse))
{
}

bool UpdateChecker::check (const juce::String& productName, const juce::String& currentVersion, juce::String& downloadUrl)
{
    UpdateInfoResult result;
    juce::String error;

    if (! getUpdateInfo (productName, currentVersion, result, error))
        return false;

    juce::Logger::outputDebugString (result.toString());

    // A newer major version is not announced.
    if (getVersionFromString (currentVersion) < getVersionFromString (result.latestVer))
    {
        downloadUrl = result.downloadpage;
        return true;
    }

    return false;
}

bool UpdateChecker::getUpdateInfo (const juce::String& productName, const juce::String& currentVersion, UpdateInfoResult& result,
                                   juce::String& error)
{
    // Without a cache the time stays 0, which reads as stale.
    result = {};
    const auto listed = loadUpdatesXml (productName, currentVersion, result);
    const auto now = juce::Time::currentTimeMillis();

    if (! isStale (result, getVersionFromString (currentVersion), now))
        return listed;

    juce::Logger::outputDebugString ("Downloading the update document from " + site.document.toString (false));

    if (! retrieveUpdatesXML (error))
        return false;

    return loadUpdatesXml (productName, currentVersion, result);
}

bool UpdateChecker::retrieveUpdatesXML (juce::String& error)
{
    juce::MemoryOutputStream body (256);

    if (! download (body, error))
        return false;

    // A document the cache could not answer from must not replace one that can.
    auto document = parseUpdateDocument (body.toString());

    if (document == nullptr)
    {
        std::cout << "The response is not an update document" << std::endl;
        return false;
    }

    document->setAttribute ("downloadtime", juce::String (juce::Time::currentTimeMillis()));

    if (! writeUpdateCache (*document))
    {
        std::cout << "Could not write " << getUpdateCacheFile().getFullPathName() << std::endl;
        return false;
    }

    return true;
}

bool UpdateChecker::download (juce::MemoryOutputStream& body, juce::String& error)
{
    if (! site.isFetchable())
    {
        std::cout << "Refused to fetch " << site.document.toString (false) << std::endl;
        return false;
    }

    const auto url = site.document.withParameter ("d", juce::String (juce::Time::currentTimeMillis()));

    juce::WebInputStream stream (url, false);
    // A redirect could lead off https; the document is served where it is asked for.
    stream.withConnectionTimeout (site.timeoutMs).withNumRedirectsToFollow (0);

    {
        const std::lock_guard<std::mutex> lock (streamLock);

        if (isCancelled())
            return false;

        runningStream = &stream;
    }

    const juce::ScopeGuard detach { [this]
    {
        const std::lock_guard<std::mutex> lock (streamLock);
        runningStream = nullptr;
    } };

    std::cout << "Connecting to " << url.toString (true) << std::endl;

    if (! stream.connect (nullptr) || stream.isError())
    {
        std::cout << "Failed to Connected" << std::endl;
        error = "Filed to connect the server.";
        return false;
    }

    std::cout << "Connected" << std::endl;
    std::cout << "thread : " << currentThreadName() << std::endl;

    if (const auto status = stream.getStatusCode(); status != 200)
    {
        std::cout << "HTTP status " << status << std::endl;
        return false;
    }

    const auto declaredLength = stream.getTotalLength();

    if (declaredLength > site.maxBytes)
    {
        std::cout << "Refused a response of " << declaredLength << " bytes" << std::endl;
        return false;
    }

    juce::HeapBlock<char> chunk (chunkBytes);

    while (! stream.isExhausted() && ! stream.isError() && ! isCancelled())
    {
        const auto got = stream.read (chunk.get(), chunkBytes);

        if (got <= 0)
            break;

        if ((juce::int64) body.getDataSize() + got > site.maxBytes)
        {
            std::cout << "Refused a response of more than " << site.maxBytes << " bytes" << std::endl;
            return false;
        }

        body.write (chunk.get(), (size_t) got);
    }

    // Cut off, cancelled, or shorter than announced: half a document is no document.
    if (stream.isError() || isCancelled() || (declaredLength >= 0 && (juce::int64) body.getDataSize() != declaredLength))
    {
        std::cout << "The response was incomplete" << std::endl;
        return false;
    }

    // The size only: the body would go to the host's standard output.
    std::cout << "Reponse : " << body.getDataSize() << " bytes" << std::endl;
    return true;
}

bool UpdateChecker::isCancelled() const
{
    return cancelled.load() || juce::Thread::currentThreadShouldExit();
}

void UpdateChecker::cancel()
{
    const std::lock_guard<std::mutex> lock (streamLock);
    cancelled.store (true);

    if (runningStream != nullptr)
        runningStream->cancel();
}

//==============================================================================
bool OrloUpdateCheck (juce::String productName, juce::String currentVersion, juce::String& downloadUrl)
{
    return UpdateChecker().check (productName, currentVersion, downloadUrl);
}

bool getUpdateInfo (juce::String productName, juce::String currentVersion, UpdateInfoResult& result, juce::String& error)
{
    return UpdateChecker().getUpdateInfo (productName, currentVersion, result, error);
}

bool retrieveUpdatesXML (juce::String& error)
{
    return UpdateChecker().retrieveUpdatesXML (error);
}
