#pragma once

#include <cstring>

/** Four floats in one vector register (the compiler's vector extension: SSE on x86, NEON on
    ARM, plain code elsewhere), for loops over blocks that must stay in registers: arrays of
    partial sums made the compiler keep them in memory. */
using FloatLanes = float __attribute__ ((vector_size (16)));
using IntLanes = int __attribute__ ((vector_size (16)));

/** Four consecutive values from any address. */
inline FloatLanes loadLanes (const float* values) noexcept
{
    FloatLanes lanes;
    std::memcpy (&lanes, values, sizeof (lanes));
    return lanes;
}

inline float sumOfLanes (FloatLanes lanes) noexcept
{
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

/** Lane by lane, a where a > b, else b (so a NaN in a is passed over). */
inline FloatLanes largerLanes (FloatLanes a, FloatLanes b) noexcept
{
    const IntLanes aIsLarger = a > b;
    return (FloatLanes) (((IntLanes) a & aIsLarger) | ((IntLanes) b & ~aIsLarger));
}

/** The index of the first of `count` values that is the largest and above `floor`, or -1 when
    none is above it. NaNs are passed over. */
inline int firstLargest (const float* values, int count, float floor) noexcept
{
    FloatLanes best = { floor, floor, floor, floor };
    int i = 0;
    for (; i + 4 <= count; i += 4)
        best = largerLanes (loadLanes (values + i), best);

    auto largest = floor;
    for (int lane = 0; lane < 4; ++lane)
        largest = best[lane] > largest ? best[lane] : largest;
    for (; i < count; ++i)
        largest = values[i] > largest ? values[i] : largest;

    if (! (largest > floor))
        return -1;

    for (i = 0; values[i] != largest; ++i)
    {
    }
    return i;
}
