/*
 * Holds three axes, moved in, and scales their pixel results.
 */
#include "TwoDCanvas.h"

TwoDCanvas::TwoDCanvas (Axis x, Axis y, Axis y2)
    : xAxis (std::move (x)), yAxis (std::move (y)), y2Axis (std::move (y2))
{
}
