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
    // The first sample kept in place, then zeros: the second place belonged to the right
    // channel at a delay of 1.
    const float expectedLeft[] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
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

TEST (DelayLine, ChangingOneChannelsDelayPlaysNoSampleOfTheOtherChannel)
{
    // Right delayed by 4 and left by none: the right's samples fill the front of the storage.
    // When the left grows to 2, the left's range lies over the first two of them and the
    // right's, moved behind it, over the other two: both read zeros until they are written.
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
    for (int i = 0; i < 4; ++i)
    {
        const float frame[2] = { -1.0f, 5.0f };
        const auto* out = line.filter (frame);
        EXPECT_EQ (out[0], i < 2 ? 0.0f : -1.0f) << i;
        EXPECT_EQ (out[1], 0.0f) << i;
    }
}

// After a change of delay each channel's range may lie elsewhere in the storage: a pass must
// not play one channel's old samples on another.
class DelayChange : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P (DelayChange, NeverMovesSamplesToAnotherChannel)
{
    const auto [from, to] = GetParam();
    DelayLine<float> line (2);
    line.reserve (100);
    line.setDelay (from);

    // Left samples are positive, right ones negative.
    int n = 1;
    for (; n <= from; ++n)
    {
        const float frame[2] = { (float) n, (float) -n };
        line.filter (frame);
    }

    line.setDelay (to);
    for (int i = 0; i < to + 1; ++i, ++n)
    {
        const float frame[2] = { (float) n, (float) -n };
        const auto* out = line.filter (frame);
        EXPECT_GE (out[0], 0.0f) << "left, frame " << i;
        EXPECT_LE (out[1], 0.0f) << "right, frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Changes, DelayChange,
                          testing::Values (std::make_pair (2, 4), std::make_pair (2, 5), std::make_pair (3, 4),
                                           std::make_pair (4, 1), std::make_pair (5, 2)));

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
