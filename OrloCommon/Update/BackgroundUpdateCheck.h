#pragma once

#include "UpdateCheck.h"

#include <juce_events/juce_events.h>

#include <functional>

/** One update check on a thread of its own, so that a slow or dead network never holds up the
    window or the host. The answer comes back on the message thread. Construction, start(), retire()
    and destruction on the message thread. */
class BackgroundUpdateCheck : private juce::Thread, private juce::AsyncUpdater, private juce::Timer
{
public:
    /** onNewerVersion is called on the message thread, at most once, with the download page of a
        newer version; only an https page is ever passed on. */
    BackgroundUpdateCheck (juce::String productName, juce::String currentVersion, UpdateSite site,
                           std::function<void (const juce::String& downloadPage)> onNewerVersion);

    /** Cancels a running check and waits for its thread. */
    ~BackgroundUpdateCheck() override;

    void start();

    /** Ends a check whose owner goes: it is cancelled at once and announces nothing more. Its
        thread may still sit in a network wait for up to the connection time-out; rather than make
        the owner (a closing window) wait for that, the check is kept until the thread has ended,
        and waited for when the framework shuts down at the latest. */
    static void retire (std::unique_ptr<BackgroundUpdateCheck>);

    /** Message thread: true once the check has ended and its answer has been delivered. */
    bool hasAnswered() const noexcept { return answered; }

    bool isRunning() const { return isThreadRunning(); }

private:
    void run() override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void abandon();

    const juce::String productName, currentVersion;
    const int deadlineMs;
    UpdateChecker checker;
    std::function<void (const juce::String&)> onNewerVersion;

    // Written by the check's thread before it posts its answer.
    bool newerVersion = false;
    juce::String downloadPage;

    bool answered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundUpdateCheck)
};
