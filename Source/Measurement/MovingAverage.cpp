/*
 * Exponential average weighted by alpha; the first value seeds it directly.
 */
#include "MovingAverage.h"

void MovingAverage::add (double v) noexcept
{
    if (first)
    {
        value = v;
        first = false;
        return;
    }

    value = value * (1.0 - alpha) + v * alpha;
}
