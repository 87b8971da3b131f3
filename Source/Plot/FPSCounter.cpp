/*
 * Turns touched frames into a rate once more than a second has passed.
 */
#include "FPSCounter.h"

FPSCounter::FPSCounter (bool withTimer)
{
    if (withTimer)
        startTimer (100);
}

FPSCounter::~FPSCounter()
{
    stopTimer();
}

void FPSCounter::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto elapsed = now - lastTime;

    if (elapsed > 1000.0)
    {
        // exchange reads and resets in one step; 61 frames over 1016 ms give 60 fps.
        fps.store ((float) (frameCount.exchange (0) / elapsed * 1000.0), std::memory_order_relaxed);
        lastTime = now;
    }
}
