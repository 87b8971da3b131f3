#pragma once

#include <juce_core/juce_core.h>

/** Minimum, maximum and sum of squares of the samples of one column or time slice.
    A fresh bin is empty (min > max); consumers skip empty bins. */
struct Bin
{
    Bin() = default;
    Bin (float minimum, float maximum, float squares) : min (minimum), max (maximum), sumSquares (squares) {}

    bool isEmpty() const noexcept { return min > max; }

    float min = 1.0f;
    float max = -1.0f;
    float sumSquares = 0.0f;

    JUCE_LEAK_DETECTOR (Bin)
};
