/*
 * Runs one update check on its own thread under a deadline timer, and hands the answer back to the
 * message thread through the async updater. start() arms the timer and launches the thread; run()
 * stores the result and posts it; handleAsyncUpdate() delivers it. If the timer fires first, it
 * cancels the network work, and abandon() shuts every path and drops the callback. Checks retired
 * while their thread still runs are parked in a singleton that is deleted at shutdown, which waits
 * for them.
 */
#include "BackgroundUpdateCheck.h"

#include <vector>

namespace
{
// After a cancel the thread leaves its network wait within the connection time-out; this only
// bounds a network library that does not.
constexpr int extraWaitMs = 5000;

/** Checks retired while their thread was still in a network wait. Message thread only. */
class RetiredUpdateChecks : private juce::DeletedAtShutdown
{
public:
    ~RetiredUpdateChecks() override
    {
        // Each destructor waits for its thread: none survives the framework.
        checks.clear();
        clearSingletonInstance();
    }

    void keep (std::unique_ptr<BackgroundUpdateCheck> check)
    {
        // Each keep first drops the checks whose thread has ended, so the list holds only running
        // checks.
        checks.erase (std::remove_if (checks.begin(), checks.end(), [] (const auto& c) { return ! c->isRunning(); }), checks.end());
        checks.push_back (std::move (check));
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RetiredUpdateChecks)

private:
    std::vector<std::unique_ptr<BackgroundUpdateCheck>> checks;
};

JUCE_IMPLEMENT_SINGLETON (RetiredUpdateChecks)
} // namespace

BackgroundUpdateCheck::BackgroundUpdateCheck (juce::String product, juce::String version, UpdateSite site,
                                              std::function<void (const juce::String&)> announce)
    : juce::Thread ("Update check")
    , productName (std::move (product))
    , currentVersion (std::move (version))
    , deadlineMs (site.deadlineMs)
    , checker (std::move (site))
    , onNewerVersion (std::move (announce))
{
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    abandon();
    // abandon runs first, so the thread is asked to exit and its stream is cancelled before the
    // wait, bounded by the deadline plus 5 seconds.
    stopThread (deadlineMs + extraWaitMs);
}

void BackgroundUpdateCheck::abandon()
{
    stopTimer();
    signalThreadShouldExit();
    checker.cancel();
    cancelPendingUpdate();
    onNewerVersion = nullptr;
}

void BackgroundUpdateCheck::retire (std::unique_ptr<BackgroundUpdateCheck> check)
{
    if (check == nullptr)
        return;

    check->abandon();

    if (check->isRunning())
        RetiredUpdateChecks::getInstance()->keep (std::move (check));
}

void BackgroundUpdateCheck::start()
{
    startTimer (deadlineMs);
    startThread();
}

void BackgroundUpdateCheck::run()
{
    juce::String page;
    const auto newer = checker.check (productName, currentVersion, page);

    // Both fields are written before triggerAsyncUpdate posts the message whose handler reads
    // them.
    newerVersion = newer;
    downloadPage = page;
    triggerAsyncUpdate();
}

void BackgroundUpdateCheck::handleAsyncUpdate()
{
    stopTimer();
    answered = true;

    if (! newerVersion || onNewerVersion == nullptr)
        return;

    if (! isOpenableDownloadPage (downloadPage))
    {
        juce::Logger::outputDebugString ("Update check: not opening the download page " + downloadPage.quoted());
        return;
    }

    onNewerVersion (downloadPage);
}

void BackgroundUpdateCheck::timerCallback()
{
    stopTimer();
    checker.cancel();
}
