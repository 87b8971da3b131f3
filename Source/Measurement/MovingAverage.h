#pragma once

#include <juce_core/juce_core.h>

/** Exponential moving average whose first value is taken as is. */
class MovingAverage
{
public:
    MovingAverage() = default;

    void add (double v) noexcept;
    double get() const noexcept { return value; }

    /** The next add() starts the average afresh. */
    void reset() noexcept { first = true; }

private:
    double value = 0.0;
    double alpha = 1.0 / 21.0;
    bool first = true;

    JUCE_LEAK_DETECTOR (MovingAverage)
};
