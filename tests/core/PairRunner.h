#pragma once

#include "ChainFixtures.h"
#include "Harness/PairHarness.h"

#include <functional>
#include <vector>

/** Drives a PairHarness block by block with a generated input and keeps the last output. */
struct PairRunner
{
    explicit PairRunner (const PairHarness::Options& options)
        : harness (options),
          input ((size_t) options.numChannels, std::vector<float> ((size_t) options.blockSize)),
          output ((size_t) options.numChannels, std::vector<float> ((size_t) options.blockSize))
    {
        for (auto& channel : input)
            inputPointers.push_back (channel.data());
        for (auto& channel : output)
            outputPointers.push_back (channel.data());

        random.setSeed (1234);
    }

    /** Prepares and connects the pair, then runs one silent block, which serves the post
        instance's connection requests (it clears the exchange). */
    bool start()
    {
        harness.prepare();
        const auto paired = harness.pair();
        block();
        return paired;
    }

    /** Input: noise of the given peak on every channel (different per channel), or silence. */
    void fillInput (float peak)
    {
        for (auto& channel : input)
            for (auto& sample : channel)
                sample = peak * (2.0f * random.nextFloat() - 1.0f);
    }

    /** One block; `beforeBlock` may look at the processors first. */
    void block (float peak = 0.0f)
    {
        fillInput (peak);
        harness.processBlock (inputPointers.data(), outputPointers.data(), harness.getOptions().blockSize);
    }

    void run (int frames, float peak = 0.0f)
    {
        for (int done = 0; done < frames; done += harness.getOptions().blockSize)
            block (peak);
    }

    /** Presses "Latency Correction" and runs until the result is applied. */
    void measureLatency (float peak = 0.0f)
    {
        harness.pressLatencyCorrection();
        for (int guard = 0; guard < 100000 && harness.isMeasuring(); ++guard)
            block (peak);
    }

    PairHarness harness;
    juce::Random random;
    std::vector<std::vector<float>> input, output;
    std::vector<float*> inputPointers, outputPointers;
};
