#pragma once

#include <juce_core/juce_core.h>

/** Maps a value range onto a pixel range, linearly or through log10, and back.
    For a vertical axis startPixel is the bottom, so pixels fall as values grow.
    Owners write the fields directly (resized stores pixel ranges, displays the value range).
    Not synchronised: use an instance from one thread at a time. */
class Axis
{
public:
    Axis (int startPixel, int endPixel, float startValue, float endValue, bool logScale, int tickStep);
    Axis (const Axis&) = default;
    Axis& operator= (const Axis&) = default;
    virtual ~Axis() = default;

    float get (float value) const;
    float inverseGet (float pixel) const;

    int startPixel;
    int endPixel;
    float startValue;
    float endValue;
    bool logScale;
    /** Grid step in value units for displays that draw a regular grid; the mapping ignores it. */
    int tickStep;

private:
    float transform (float value) const;
    float slope() const;
    float offset (float slope) const;

    JUCE_LEAK_DETECTOR (Axis)
};
