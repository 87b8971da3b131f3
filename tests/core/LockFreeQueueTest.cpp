/*
 * Checks a queue of multichannel float frames through its public calls: addToFifo writes a block
 * from per-channel pointers, readFromFifo copies frames out and either consumes them or leaves
 * them ready, dequeue hands out the oldest single frame, and clear and getNumReady report the
 * shared fill state. Every sample written comes from Frames, whose values encode frame index and
 * channel, so each read checks both position and order. Destination starts at -1, a value no
 * written sample takes, so an untouched slot is recognisable.
 */
#include "Exchange/LockFreeQueue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Frames whose samples tell where they came from: channel c of frame k holds k + 0.25 * c.
struct Frames
{
    // Example: Frames (44099, 1, 2) holds 44099.0 on channel 0 and 44099.25 on channel 1.
    Frames (int first, int count, int channels) : data ((size_t) channels, std::vector<float> ((size_t) count))
    {
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < count; ++k)
                data[(size_t) c][(size_t) k] = (float) (first + k) + 0.25f * (float) c;

        // Pointers are taken only once every channel vector exists; resizing data afterwards would
        // leave them dangling.
        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    // The tests pass temporaries, which live until the end of the full expression, so the pointers
    // stay valid through the addToFifo call.
    const float* const* get() const { return pointers.data(); }

    std::vector<std::vector<float>> data;
    std::vector<const float*> pointers;
};

struct Destination
{
    Destination (int count, int channels) : data ((size_t) channels, std::vector<float> ((size_t) count, -1.0f))
    {
        for (auto& channel : data)
            pointers.push_back (channel.data());
    }

    float* const* get() { return pointers.data(); }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

TEST (LockFreeQueue, HoldsOneFrameLessThanItsCapacity)
{
    // Storage for 44100 frames keeps one slot free, so at most 44099 frames can be ready.
    LockFreeQueue<float> queue (44100, 2);
    EXPECT_EQ (queue.getCapacity(), 44100);

    EXPECT_EQ (queue.addToFifo (Frames (0, 44099, 2).get(), 2, 44099, false), 44099);
    EXPECT_EQ (queue.getNumReady(), 44099);
    // The 44100th frame does not fit; without overwrite nothing is written and 0 is returned.
    EXPECT_EQ (queue.addToFifo (Frames (44099, 1, 2).get(), 2, 1, false), 0);
    EXPECT_EQ (queue.getNumReady(), 44099);

    // With overwrite the oldest frame makes room for the new one.
    EXPECT_EQ (queue.addToFifo (Frames (44099, 1, 2).get(), 2, 1, true), 1);
    // One frame dropped and one added leave the count unchanged.
    EXPECT_EQ (queue.getNumReady(), 44099);
    const auto* first = queue.dequeue();
    ASSERT_NE (first, nullptr);
    // Frame 0 was dropped, so the oldest frame is now 1; its channels sit side by side, giving 1.0
    // and 1.25.
    EXPECT_EQ (first[0], 1.0f);
    EXPECT_EQ (first[1], 1.25f);
}

TEST (LockFreeQueue, RefusesABlockLongerThanItCanEverHold)
{
    for (const bool overwrite : { false, true })
    {
        LockFreeQueue<float> queue (44100, 2);
        queue.addToFifo (Frames (0, 100, 2).get(), 2, 100, false);

        // 50000 frames exceed the 44099 the queue can hold even after dropping everything, so both
        // modes refuse and keep the 100 ready frames.
        EXPECT_EQ (queue.addToFifo (Frames (0, 50000, 2).get(), 2, 50000, overwrite), 0);
        EXPECT_EQ (queue.getNumReady(), 100) << "overwrite " << overwrite;
    }
}

TEST (LockFreeQueue, ReadsAreAllOrNothing)
{
    LockFreeQueue<float> queue (1024, 2);
    queue.addToFifo (Frames (0, 511, 2).get(), 2, 511, false);

    Destination destination (512, 2);
    // Only 511 frames are ready, so asking for 512 returns 0 and copies nothing.
    EXPECT_EQ (queue.readFromFifo (destination.get(), 2, 512, true), 0);
    EXPECT_EQ (queue.getNumReady(), 511);
    EXPECT_EQ (destination.data[0][0], -1.0f) << "nothing copied";

    // A peek hands the frames out and leaves them ready.
    EXPECT_EQ (queue.readFromFifo (destination.get(), 2, 511, false), 511);
    EXPECT_EQ (queue.getNumReady(), 511);
    // Channel 1 of frame 510 is 510 + 0.25.
    EXPECT_EQ (destination.data[1][510], 510.25f);

    // A null destination with consume set discards 11 frames without copying them.
    EXPECT_EQ (queue.readFromFifo (nullptr, 2, 11, true), 11);
    EXPECT_EQ (queue.getNumReady(), 500);

    // A negative count takes everything that is ready.
    Destination all (500, 2);
    EXPECT_EQ (queue.readFromFifo (all.get(), 2, -1, true), 500);
    // Frames 0 to 10 were discarded, so the first remaining frame is 11.
    EXPECT_EQ (all.data[0][0], 11.0f);
    EXPECT_EQ (all.data[0][499], 510.0f);
    EXPECT_EQ (queue.getNumReady(), 0);
}

TEST (LockFreeQueue, KeepsTheOrderAcrossTheWrapAround)
{
    LockFreeQueue<float> queue (100, 3);
    int written = 0;
    int expected = 0;

    // Blocks of 37 wrap the storage many times; dequeue reads one frame at a time.
    for (int round = 0; round < 20; ++round)
    {
        // 20 blocks of 37 push 740 frames through storage for 100, wrapping it several times; each
        // round empties the queue, so 37 always fits.
        ASSERT_EQ (queue.addToFifo (Frames (written, 37, 3).get(), 3, 37, false), 37);
        written += 37;

        for (int i = 0; i < 37; ++i, ++expected)
        {
            const auto* frame = queue.dequeue();
            ASSERT_NE (frame, nullptr);
            ASSERT_EQ (frame[0], (float) expected);
            ASSERT_EQ (frame[2], (float) expected + 0.5f);
        }
    }

    // Every written frame has been read, so the empty queue returns nullptr.
    EXPECT_EQ (queue.dequeue(), nullptr);
}

TEST (LockFreeQueue, OverwriteKeepsTheNewestFramesInOrder)
{
    LockFreeQueue<float> queue (64, 2);
    // 200 frames go into 63 usable slots; overwrite drops the oldest.
    for (int block = 0; block < 10; ++block)
        queue.addToFifo (Frames (block * 20, 20, 2).get(), 2, 20, true);

    ASSERT_EQ (queue.getNumReady(), 63);
    Destination destination (63, 2);
    ASSERT_EQ (queue.readFromFifo (destination.get(), 2, 63, true), 63);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ (destination.data[0][(size_t) i], (float) (200 - 63 + i));
}

TEST (LockFreeQueue, ClearDropsEverythingReady)
{
    LockFreeQueue<float> queue (64, 2);
    queue.addToFifo (Frames (0, 40, 2).get(), 2, 40, false);
    queue.clear();
    EXPECT_EQ (queue.getNumReady(), 0);
    EXPECT_EQ (queue.dequeue(), nullptr);

    // After clear, reading starts at the first frame written afterwards, value 40.
    queue.addToFifo (Frames (40, 5, 2).get(), 2, 5, false);
    EXPECT_EQ (queue.dequeue()[0], 40.0f);
}

TEST (LockFreeQueue, FewerChannelsThanTheQueueHasTouchOnlyThose)
{
    LockFreeQueue<float> queue (64, 2);
    // Only one channel is written to a two-channel queue, and only that one is read back.
    queue.addToFifo (Frames (0, 4, 1).get(), 1, 4, false);

    Destination destination (4, 1);
    ASSERT_EQ (queue.readFromFifo (destination.get(), 1, 4, true), 4);
    EXPECT_EQ (destination.data[0][3], 3.0f);
}
} // namespace
