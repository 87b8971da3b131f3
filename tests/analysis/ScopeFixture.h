#pragma once

#include "Analysis/OscilloscopeCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavlin::test
{
/** A capture engine on its own settings and queue, driven frame by frame on the test thread. */
class ScopeFixture : public testing::Test
{
protected:
    ScopeFixture()
    {
        parameter.chmode = 2;
        capture->allocateBuffers(); // as starting the worker does, before any capture
    }

    SpeAnaOscilloParameter::ModeDependentParameter& record() { return *parameter.modeDependentFor[(size_t) mode.load()]; }

    /** Free run or trigger on B, range in seconds, normal (double-buffered) mode by default. */
    void configure (double sampleRate, double rangeSec, int trigger = OscilloscopeCapture::TriggerNone,
                    float threshold = 0.25f, bool incremental = false)
    {
        capture->prepare (sampleRate, true);
        record().scopeShowRangeSec = rangeSec;
        record().scopeTriggerMode = trigger;
        record().scopeEdgeTriggerThreshold = threshold;
        record().incrementalDisplayMode = incremental;
    }

    /** Feeds frames whose A and B (both channels alike) come from the functions of the
        frame index; calls `after` with the index after each frame when given. */
    void feed (int64_t first, int64_t count, const std::function<float (int64_t)>& a,
               const std::function<float (int64_t)>& b, const std::function<void (int64_t)>& after = {})
    {
        constexpr int chunk = 4096;
        std::vector<float> channels[4];
        for (auto& c : channels)
            c.resize (chunk);

        for (int64_t done = 0; done < count;)
        {
            const auto n = after ? 1 : (int) std::min<int64_t> (chunk, count - done);
            for (int i = 0; i < n; ++i)
            {
                channels[0][(size_t) i] = channels[1][(size_t) i] = a (first + done + i);
                channels[2][(size_t) i] = channels[3][(size_t) i] = b (first + done + i);
            }
            const float* pointers[4] = { channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data() };
            capture->processFrames (pointers, n);
            if (after)
                after (first + done);
            done += n;
        }
    }

    /** Lengths of the captures finished while feeding B only (A silent), frame by frame. */
    std::vector<int> captureLengths (int64_t frames, const std::function<float (int64_t)>& b)
    {
        std::vector<int> lengths;
        auto seen = capture->getCompletedCaptures();
        feed (0, frames, [] (int64_t) { return 0.0f; }, b, [&] (int64_t) {
            if (capture->getCompletedCaptures() != seen)
            {
                seen = capture->getCompletedCaptures();
                lengths.push_back (capture->getLastCaptureLength());
            }
        });
        return lengths;
    }

    std::vector<float> displayed (int signal, int count)
    {
        std::vector<float> values ((size_t) count);
        capture->readDisplayed ([&] (const auto& view) {
            for (int i = 0; i < count; ++i)
                values[(size_t) i] = view.sample (signal, i);
        });
        return values;
    }

    int displayedPair()
    {
        int pair = -1;
        capture->readDisplayed ([&] (const auto& view) { pair = view.pairIndex(); });
        return pair;
    }

    SpeAnaOscilloParameter parameter;
    std::atomic<int> mode { 1 };
    LockFreeQueue<float> queue { 44100, 4 };
    std::unique_ptr<OscilloscopeCapture> capture = std::make_unique<OscilloscopeCapture> (parameter, mode, queue);
};
} // namespace tavlin::test
