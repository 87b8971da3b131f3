#include "Core/DelayLine.h"

#include <gtest/gtest.h>

namespace
{
TEST (DelayLine, WithoutDelayHandsBackTheInputFrame)
{
    DelayLine<float> line (2);
    line.reserve (100);
    const float frame[2] = { 1.0f, 2.0f };
    EXPECT_EQ (line.filter (frame), frame);
}

TEST (DelayLine, DelaysEachChannelByWholeSamples)
{
    DelayLine<float> line (2);
    line.reserve (100);
    line.setDelay (3);

    const float expectedLeft[] = { 0, 0, 0, 1, 2 };
    for (int i = 0; i < 5; ++i)
    {
        const float frame[2] = { (float) (i + 1), (float) (-(i + 1)) };
        const auto* out = line.filter (frame);
        EXPECT_EQ (out[0], expectedLeft[i]) << i;
        EXPECT_EQ (out[1], -expectedLeft[i]) << i;
    }
}

TEST (DelayLine, ChangingTheDelayKeepsStoredValuesAndZeroesTheGrowth)
{
    DelayLine<float> line (1);
    line.reserve (10);
    line.setDelay (2);
    const float a = 5.0f, b = 6.0f;
    line.filter (&a);
    line.filter (&b);

    // Growing to 4: the two stored values stay at the front, the rest starts silent.
    line.setDelay (4);
    const float x = 0.0f;
    EXPECT_EQ (*line.filter (&x), 5.0f);
    EXPECT_EQ (*line.filter (&x), 6.0f);
    EXPECT_EQ (*line.filter (&x), 0.0f);
    EXPECT_EQ (*line.filter (&x), 0.0f);
}

TEST (DelayLine, GrowingAfterAShrinkReadsZerosNotOldSamples)
{
    DelayLine<float> line (2);
    line.reserve (10);
    line.setDelay (4);
    for (int i = 1; i <= 4; ++i)
    {
        const float frame[2] = { (float) i, (float) -i };
        line.filter (frame);
    }

    // Shrinking leaves old samples beyond the new end; growing again must not bring them back.
    line.setDelay (1);
    line.setDelay (4);
    const float silence[2] = { 0.0f, 0.0f };
    const float expectedLeft[] = { 1.0f, 2.0f, 0.0f, 0.0f, 0.0f }; // kept in place, then zeros
    for (int i = 0; i < 5; ++i)
    {
        const auto* out = line.filter (silence);
        EXPECT_EQ (out[0], expectedLeft[i]) << i;
        EXPECT_EQ (out[1], 0.0f) << i;
    }
}

TEST (DelayLine, ClampsTheDelayToItsReserve)
{
    DelayLine<float> line (2);
    line.reserve (480000);
    line.setDelay (2147483647);
    EXPECT_EQ (line.getDelay(), 480000);
    line.setDelay (-5);
    EXPECT_EQ (line.getDelay(), 0);
}
} // namespace
