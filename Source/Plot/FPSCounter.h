#pragma once

#include <atomic>
#include <juce_events/juce_events.h>

/** Counts painted frames and computes frames per second about once a second.
    touch() may be called from a render thread; the timer runs on the message thread. Without
    the timer (a display that shows the reading only now and then) the painting thread calls
    timerCallback() itself when it wants a reading. */
class FPSCounter : private juce::Timer
{
public:
    explicit FPSCounter (bool withTimer = true);
    ~FPSCounter() override;

    /** One painted frame; any thread. */
    void touch() noexcept { frameCount.fetch_add (1, std::memory_order_relaxed); }

    /** Latest reading; any thread. */
    float getFPS() const noexcept { return fps.load (std::memory_order_relaxed); }

    void timerCallback() override;

private:
    std::atomic<float> fps { 0.0f };
    std::atomic<int> frameCount { 0 };
    double lastTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FPSCounter)
};
