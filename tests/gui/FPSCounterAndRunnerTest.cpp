/*
 * Tests the frame counter and the thread runner. The counter is fed with touch calls and read
 * after timerCallback. The runner is given a task lambda that records its thread name and runner,
 * and loops until asked to exit. The test then checks the start, running and stop sequence from
 * the calling thread.
 */
#include "Plot/FPSCounter.h"
#include "RunnerOnThread.h"

#include <atomic>
#include <gtest/gtest.h>

namespace
{
TEST (FPSCounter, FirstReadingSpansTheUptimeThenReadingsTakeAboutOneSecond)
{
    FPSCounter counter;

    for (int i = 0; i < 30; ++i)
        counter.touch();

    counter.timerCallback();
    EXPECT_GE (counter.getFPS(), 0.0f);
    // Thirty frames give a rate below 1 only if the first interval measured is longer than thirty
    // seconds.
    EXPECT_LT (counter.getFPS(), 1.0f) << "30 frames over the whole uptime";

    for (int i = 0; i < 30; ++i)
        counter.touch();

    const auto before = counter.getFPS();
    counter.timerCallback();
    EXPECT_EQ (counter.getFPS(), before) << "no new reading within a second";

    // 30 frames over at least 1.1 s give at most about 27.3 per second. The lower bound of 5
    // leaves room for a slow scheduler.
    juce::Thread::sleep (1100);
    counter.timerCallback();
    // 30 frames over 1.1 s, or somewhat longer on a busy machine.
    EXPECT_GT (counter.getFPS(), 5.0f) << "measured since the last reading, not since start-up";
    EXPECT_LE (counter.getFPS(), 30.0f);
}

TEST (RunnerOnThread, RunsTheTaskOnANamedThreadUntilAskedToExit)
{
    RunnerOnThread runner ("OsilloscopeThread");
    juce::WaitableEvent started;
    juce::String seenName;
    RunnerOnThread* seenRunner = nullptr;
    std::atomic<int> loops { 0 };
    std::atomic<bool> returned { false };

    runner.task = [&] (RunnerOnThread& self)
    {
        seenRunner = &self;
        seenName = juce::Thread::getCurrentThread()->getThreadName();

        // The loop signals only after its third pass, so reaching the wait proves the task keeps
        // looping rather than running once.
        while (! self.threadShouldExit())
        {
            if (++loops == 3)
                started.signal();

            juce::Thread::sleep (1);
        }

        returned = true;
    };

    EXPECT_FALSE (runner.isThreadRunning()) << "construction does not start the thread";
    ASSERT_TRUE (runner.startThread());
    ASSERT_TRUE (started.wait (5000));

    EXPECT_EQ (seenName, "OsilloscopeThread");
    EXPECT_EQ (seenRunner, &runner);
    EXPECT_NE (juce::Thread::getCurrentThread(), &runner);
    EXPECT_TRUE (runner.isThreadRunning()) << "the task keeps looping until asked to exit";

    runner.signalThreadShouldExit();
    // A timeout of -1 waits without limit. returned being true shows the task left its loop after
    // the exit signal and ran to its end.
    EXPECT_TRUE (runner.stopThread (-1));
    EXPECT_TRUE (returned);
    EXPECT_FALSE (runner.isThreadRunning());
}
} // namespace
