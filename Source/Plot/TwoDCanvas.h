#pragma once

#include "Axis.h"

/** One horizontal and two vertical axes (left and right value scales).
    The axes hold logical pixels; scale turns results into physical pixels of an OpenGL target. */
class TwoDCanvas
{
public:
    TwoDCanvas (Axis x, Axis y, Axis y2);

    void setScale (float newScale) { scale = newScale; }

    float getX (float value) const { return xAxis.get (value) * scale; }
    float getY (float value) const { return yAxis.get (value) * scale; }
    float getY2 (float value) const { return y2Axis.get (value) * scale; }

    /** The x value under a physical pixel. */
    float getInvX (float pixel) const { return xAxis.inverseGet (pixel / scale); }

    float scale = 1.0f;
    Axis xAxis;
    Axis yAxis;
    Axis y2Axis;

private:
    JUCE_LEAK_DETECTOR (TwoDCanvas)
};
