#include "Exchange/LockFreeQueue.h"
#include "Exchange/SeqLockedRecord.h"
#include "Parameters/AnalysisModeParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
// A writer with random block sizes that overwrites when full, and a reader with random read
// sizes that now and then clears: every frame the reader gets is whole (both channels from the
// same frame) and the frame numbers only ever increase.
TEST (QueueStress, FramesArriveWholeAndInOrderUnderOverwriteAndClear)
{
    LockFreeQueue<float> queue (1000, 2);
    constexpr int totalFrames = 2'000'000;
    std::atomic<bool> writerDone { false };

    std::thread writer ([&] {
        std::mt19937 random (1);
        std::vector<float> left (600), right (600);
        const float* channels[2] = { left.data(), right.data() };
        int next = 0;

        while (next < totalFrames)
        {
            const auto count = std::uniform_int_distribution<int> (1, 600) (random);
            for (int i = 0; i < count; ++i)
            {
                left[(size_t) i] = (float) (next + i);
                right[(size_t) i] = -(float) (next + i);
            }
            if (queue.addToFifo (channels, 2, count, true) == count)
                next += count;
        }
        writerDone = true;
    });

    std::mt19937 random (2);
    std::vector<float> left (700), right (700);
    float* const channels[2] = { left.data(), right.data() };
    float last = -1.0f;
    long framesSeen = 0;
    bool failed = false;

    while (! failed && ! (writerDone && queue.getNumReady() == 0))
    {
        const auto choice = std::uniform_int_distribution<int> (0, 99) (random);
        if (choice == 0)
        {
            queue.clear();
            continue;
        }

        int got = 0;
        if (choice < 10)
        {
            if (const auto* frame = queue.dequeue())
            {
                left[0] = frame[0];
                right[0] = frame[1];
                got = 1;
            }
        }
        else
        {
            const auto count = std::uniform_int_distribution<int> (1, 700) (random);
            got = queue.readFromFifo (channels, 2, count, true);
        }

        for (int i = 0; i < got; ++i)
        {
            if (right[(size_t) i] != -left[(size_t) i] || left[(size_t) i] <= last)
            {
                ADD_FAILURE() << "frame " << i << " left " << left[(size_t) i] << " right " << right[(size_t) i]
                              << " after " << last;
                failed = true;
                break;
            }
            last = left[(size_t) i];
        }
        framesSeen += got;
    }

    writer.join();
    EXPECT_GT (framesSeen, 0);
}

TEST (SharedRecordGuard, ReaderOnlyEverTakesRecordsWrittenWhole)
{
    SeqLockedRecord<VandrelParameterSharedBetweenBeforeAndAfter> shared;
    std::atomic<bool> stop { false };

    // Each record carries its number in every field and in every byte of the file name.
    const auto makeRecord = [] (int n) {
        VandrelParameterSharedBetweenBeforeAndAfter record;
        record.inputSwitchToSG = (n % 2) == 1;
        record.generatorSettings.sgType = n;
        record.generatorSettings.frequency = n;
        record.generatorSettings.repeatIntervalSec = n;
        std::memset (record.generatorSettings.filename, 'a' + (n % 26), 1023);
        return record;
    };

    std::thread writer ([&] {
        for (int n = 1; ! stop; ++n)
        {
            shared.publish (makeRecord (n));
            std::this_thread::yield(); // a reader that always meets a write takes nothing
        }
    });

    // A reader may legitimately fail every try while writes overlap it, so it goes on until it
    // has taken some records, not for a fixed number of tries.
    int taken = 0;
    for (int i = 0; i < 200000 || (taken < 100 && i < 200000000); ++i)
    {
        VandrelParameterSharedBetweenBeforeAndAfter copy;
        if (! shared.tryRead (copy))
            continue;

        ++taken;
        const auto n = copy.generatorSettings.sgType;
        if (n == SignalOff)
            continue; // the initial record

        const auto expected = makeRecord (n);
        const auto& g = copy.generatorSettings;
        ASSERT_EQ (copy.inputSwitchToSG, expected.inputSwitchToSG) << "torn record " << n;
        ASSERT_EQ (g.frequency, expected.generatorSettings.frequency) << "torn record " << n;
        ASSERT_EQ (g.repeatIntervalSec, expected.generatorSettings.repeatIntervalSec) << "torn record " << n;
        ASSERT_EQ (std::memcmp (g.filename, expected.generatorSettings.filename, sizeof (g.filename)), 0)
            << "torn record " << n;
    }

    stop = true;
    writer.join();
    EXPECT_GT (taken, 0);
}
} // namespace
