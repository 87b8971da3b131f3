#include "Core/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// Each channel by its own delay, through both ways of feeding the line: frame by frame and
// in blocks of uneven length that cross the wrap of either channel.
struct ChannelDelayCase
{
    int left, right;
};

class DelayLinePerChannel : public testing::TestWithParam<ChannelDelayCase>
{
};

TEST_P (DelayLinePerChannel, DelaysEachChannelByItsOwnDelay)
{
    const auto [left, right] = GetParam();
    const int delays[2] = { left, right };
    DelayLine<float> byFrame (2), byBlock (2);
    for (auto* line : { &byFrame, &byBlock })
    {
        line->reserve (100);
        line->setDelays (delays);
    }

    constexpr int length = 300;
    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize (length);
        out[ch].resize (length);
        for (int i = 0; i < length; ++i)
            in[ch][(size_t) i] = (float) (ch == 0 ? i + 1 : -(i + 1));
    }

    for (int start = 0, step = 1; start < length; start += step, step = step % 37 + 6)
    {
        const auto n = std::min (step, length - start);
        const float* input[2] = { in[0].data() + start, in[1].data() + start };
        float* output[2] = { out[0].data() + start, out[1].data() + start };
        byBlock.process (input, output, n);
    }

    for (int i = 0; i < length; ++i)
    {
        const float frame[2] = { in[0][(size_t) i], in[1][(size_t) i] };
        const auto* delayed = byFrame.filter (frame);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto expected = i < delays[ch] ? 0.0f : in[ch][(size_t) (i - delays[ch])];
            ASSERT_EQ (delayed[ch], expected) << "frame " << i << " channel " << ch;
            ASSERT_EQ (out[ch][(size_t) i], expected) << "block, frame " << i << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Delays, DelayLinePerChannel,
                          testing::Values (ChannelDelayCase { 3, 3 }, ChannelDelayCase { 0, 5 }, ChannelDelayCase { 5, 0 },
                                           ChannelDelayCase { 17, 64 }, ChannelDelayCase { 100, 1 }));

TEST (DelayLine, ChangingOneChannelsDelayKeepsTheOtherChannelsSamplesWhereTheyLie)
{
    // Right delayed by 4 and left by none: the right's samples fill the front of the storage.
    // When the left grows to 2, the left's range takes the first two of them and the right's,
    // moved behind it, starts with the other two; what grew reads as zeros.
    DelayLine<float> line (2);
    line.reserve (10);
    const int before[2] = { 0, 4 };
    line.setDelays (before);
    for (int i = 1; i <= 4; ++i)
    {
        const float frame[2] = { 0.0f, (float) i };
        line.filter (frame);
    }

    const int after[2] = { 2, 4 };
    line.setDelays (after);
    const float silence[2] = { 0.0f, 0.0f };
    const float expectedLeft[] = { 1.0f, 2.0f, 0.0f };
    const float expectedRight[] = { 3.0f, 4.0f, 0.0f };
    for (int i = 0; i < 3; ++i)
    {
        const auto* out = line.filter (silence);
        EXPECT_EQ (out[0], expectedLeft[i]) << i;
        EXPECT_EQ (out[1], expectedRight[i]) << i;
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
