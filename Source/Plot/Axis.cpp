/*
 * Maps values to pixels along a straight line in value or log10 space, recomputing slope and
 * offset from the public fields on every call, so edits to those fields take effect at once.
 */
#include "Axis.h"

#include <cmath>

Axis::Axis (int startPixel_, int endPixel_, float startValue_, float endValue_, bool logScale_, int tickStep_)
    : startPixel (startPixel_),
      endPixel (endPixel_),
      startValue (startValue_),
      endValue (endValue_),
      logScale (logScale_),
      tickStep (tickStep_)
{
}

float Axis::transform (float value) const
{
    return logScale ? std::log10 (value) : value;
}

float Axis::slope() const
{
    // Equal start and end values (or non-positive values on a log axis) are never passed by callers.
    return (float) (endPixel - startPixel) / (transform (endValue) - transform (startValue));
}

float Axis::offset (float s) const
{
    return (float) startPixel - s * transform (startValue);
}

// On a log axis from 20 to 20000 over pixels 0 to 1000 the slope is 1000/3, so 200 lands near
// pixel 333.
float Axis::get (float value) const
{
    const auto s = slope();
    return s * transform (value) + offset (s);
}

float Axis::inverseGet (float pixel) const
{
    const auto s = slope();
    const auto u = (pixel - offset (s)) / s;
    return logScale ? (float) std::pow (10.0, (double) u) : u;
}
