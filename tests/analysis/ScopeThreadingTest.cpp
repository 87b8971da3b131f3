/*
 * Runs the oscilloscope across real threads: the display's worker reading its processor's queue, a
 * producer pushing frames, a painter rendering or reading captures, and the test thread changing
 * settings or shift steps meanwhile. Each pushed frame carries its own index as its value, so
 * lost, reordered or torn data shows up as a broken count. The settings test is written to run
 * under ThreadSanitizer.
 */
#include "Core/PluginProcessor.h"
#include "Display/Osilloscope.h"
#include "ScopeFixture.h"
#include "WaitFor.h"

#include <atomic>
#include <thread>

namespace
{
using tavlin::test::waitFor;

// Every channel of frame i holds first + i, so a reader can tell which frame it sees. The queue
// must accept all count frames at once.
void pushFrames (LockFreeQueue<float>& queue, int first, int count)
{
    std::vector<float> a ((size_t) count), b ((size_t) count);
    for (int i = 0; i < count; ++i)
        a[(size_t) i] = b[(size_t) i] = (float) (first + i);
    const float* channels[4] = { a.data(), a.data(), b.data(), b.data() };
    ASSERT_EQ (queue.addToFifo (channels, 4, count, false), count);
}

TEST (OsilloscopeComponent, ReadsItsQueueOnlyWhileVisible)
{
    TavlinAudioProcessor processor;
    processor.parameters.analysisMode = AnalysisOscilloscope;
    auto& queue = processor.scopeQueue;

    auto scope = std::make_unique<Osilloscope> (processor, processor.parameters.speAnaOscillo, queue);
    scope->prepare (48000.0, true);
    pushFrames (queue, 0, 2048);

    // 40 ms lets the worker run several times, and a hidden display must not drain the queue
    // meanwhile.
    std::this_thread::sleep_for (std::chrono::milliseconds (40)); // several worker rounds
    EXPECT_EQ (queue.getNumReady(), 2048) << "a hidden display leaves its queue alone";

    scope->setVisible (true);
    ASSERT_TRUE (waitFor ([&] { return queue.getNumReady() == 0; }));

    // What was left in the queue is read first, in order.
    std::vector<float> a (OscilloscopeCapture::recentCapacity), b (OscilloscopeCapture::recentCapacity);
    ASSERT_TRUE (waitFor ([&] {
        scope->getCapture().readRecent (a.data(), b.data());
        return b.back() == 2047.0f;
    }));
    // The recent ring keeps the latest recentCapacity frames, so after 0..2047 it spans
    // 1048..2047. This also shows the backlog was read in order.
    EXPECT_EQ (b.front(), 1048.0f);

    scope->setVisible (false);
    // The pause lets the worker see the hidden state before new frames arrive, and those frames
    // must then stay queued.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    pushFrames (queue, 2048, 1024);
    std::this_thread::sleep_for (std::chrono::milliseconds (40));
    EXPECT_EQ (queue.getNumReady(), 1024);

    scope.reset(); // stops the worker before the queue's owner goes
}

// The window changes the scope's settings while its worker captures and its render thread
// draws: both keep going, and a ThreadSanitizer build sees no race on the settings.
TEST (OsilloscopeComponent, SettingsChangeWhileTheWorkerCapturesAndTheDisplayDraws)
{
    TavlinAudioProcessor processor;
    processor.parameters.analysisMode = AnalysisOscilloscope;
    auto& record = processor.parameters.speAnaOscillo.recordFor (AnalysisOscilloscope);
    record.scopeShowRangeSec = 0.01;

    Osilloscope scope (processor, processor.parameters.speAnaOscillo, processor.scopeQueue);
    scope.setSize (300, 200);
    scope.prepare (48000.0, true);
    scope.setVisible (true);

    std::atomic<bool> done { false };
    std::thread producer ([&] {
        for (int next = 0; ! done; next += 512)
        {
            // Keeping fewer than 40000 frames waiting, below the queue's 44100, lets pushFrames'
            // full-add assertion hold. Values wrap at 100000.
            if (processor.scopeQueue.getNumReady() < 40000)
                pushFrames (processor.scopeQueue, next % 100000, 512);
            else
                std::this_thread::yield();
        }
    });
    std::atomic<int> frames { 0 };
    std::thread painter ([&] {
        while (! done)
        {
            scope.renderToImage (1.0f);
            ++frames;
        }
    });

    // Runs about 300 ms of changes, one per millisecond, cycling the trigger mode, threshold,
    // incremental mode, I/O view and scopeYexg1 while both threads run.
    for (int i = 0; i < 300; ++i)
    {
        record.scopeTriggerMode = 1 + i % 3;
        record.scopeEdgeTriggerThreshold = (float) (i % 10) / 10.0f;
        record.incrementalDisplayMode = i % 2 == 0;
        record.showIOview = i % 4 == 0;
        record.scopeYexg1 = 1.0f + (float) (i % 5);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    done = true;
    producer.join();
    painter.join();
    EXPECT_GT (frames.load(), 0);
    EXPECT_GT (scope.getCapture().getCompletedCaptures(), 0u);
}

// The worker writes while a painter reads: a painter never sees a half-swapped or torn
// capture. B counts frames, so every capture it is shown must be one unbroken run.
class ScopePainting : public testing::TestWithParam<bool>
{
};

TEST_P (ScopePainting, APainterSeesWholeCapturesWhileTheWorkerWrites)
{
    const auto incremental = GetParam();
    SpeAnaOscilloParameter parameter;
    parameter.chmode = 2;
    std::atomic<int> mode { AnalysisOscilloscope };
    auto& record = *parameter.modeDependentFor[(size_t) mode.load()];
    record.scopeShowRangeSec = 0.01;
    record.scopeTriggerMode = OscilloscopeCapture::TriggerNone;
    record.incrementalDisplayMode = incremental;

    LockFreeQueue<float> queue (44100, 4);
    OscilloscopeCapture capture (parameter, mode, queue);
    capture.prepare (48000.0, true);
    capture.setActive (true);
    capture.startWorker();

    std::atomic<bool> done { false };
    std::thread producer ([&] {
        int next = 0;
        while (next < 400000)
        {
            if (queue.getNumReady() < 40000)
            {
                pushFrames (queue, next, 512);
                next += 512;
            }
            else
                std::this_thread::yield();
        }
        done = true;
    });

    std::thread shifter ([&] {
        while (! done)
        {
            // A shift step every 3 ms changes the running capture's length while the painter
            // reads.
            parameter.pendingScopeSteps += 1;
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    int checked = 0;
    std::vector<float> a (OscilloscopeCapture::recentCapacity), b (OscilloscopeCapture::recentCapacity);
    while (! done)
    {
        const auto finished = capture.getCompletedCaptures();
        capture.readDisplayed ([&] (const auto& view) {
            // B counts up from 0, so a negative value can only come from a torn read. Before the
            // first capture, or in incremental mode, that sign is all that is checked.
            if (finished == 0 || incremental)
            {
                // Values only: in incremental mode the shown pair changes under the painter.
                for (int i = 0; i < 480; ++i)
                    ASSERT_GE (view.sample (1, i), 0.0f);
                return;
            }
            // A 0.01 s capture at 48 kHz is 480 samples, which shift steps may lengthen, so the
            // check is capped at 580. A whole capture of the counting B must read start, start + 1
            // and so on throughout.
            const auto length = std::min (view.lastCaptureLength(), 480 + 100);
            const auto start = view.sample (1, 0);
            for (int i = 1; i < length; ++i)
                ASSERT_EQ (view.sample (1, i), start + (float) i) << "capture starting at " << start;
            ++checked;
        });
        capture.readRecent (a.data(), b.data());
        for (size_t i = 1; i < a.size(); ++i)
            ASSERT_GE (b[i], 0.0f);
    }

    producer.join();
    shifter.join();
    // The worker is stopped only after it has drained the queue to less than one push.
    ASSERT_TRUE (waitFor ([&] { return queue.getNumReady() < 512; }));
    capture.stopWorker();

    EXPECT_GT (capture.getCompletedCaptures(), 100u);
    if (! incremental)
    {
        EXPECT_GT (checked, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, ScopePainting, testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "incremental" : "doubleBuffered"; });
} // namespace
