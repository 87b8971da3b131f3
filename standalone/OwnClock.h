#pragma once

#include "StandaloneGraph.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

/** Runs the graph from a thread of its own at the chosen rate and block size, for machines
    without an audio device (a server, a CI machine, a virtual display). The output is
    discarded; the input reads as silence. */
class OwnClock : private juce::Thread
{
public:
    explicit OwnClock (StandaloneGraph& graph);
    ~OwnClock() override;

    /** Prepares the graph for the rate and block size and starts the clock. */
    void start (double sampleRate, int blockSize);
    void stop();
    bool isRunning() const { return isThreadRunning(); }

    /** Blocks run since the start. Any thread. */
    long long getBlocksRun() const noexcept { return blocksRun.load(); }

private:
    void run() override;

    StandaloneGraph& graph;
    juce::AudioBuffer<float> output;
    std::atomic<long long> blocksRun { 0 };
};

/** Runs the graph from an audio device's callback. */
class DeviceCallback : public juce::AudioIODeviceCallback
{
public:
    explicit DeviceCallback (StandaloneGraph& g) : graph (g) {}

    void audioDeviceIOCallbackWithContext (const float* const* input, int numInputs, float* const* output, int numOutputs,
                                           int numFrames, const juce::AudioIODeviceCallbackContext&) override
    {
        graph.process (input, numInputs, output, numOutputs, numFrames);
    }

    /** Message thread, before the device's first block and after its last. */
    std::function<void()> onAboutToStart, onStopped;

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        if (onAboutToStart)
            onAboutToStart();
        graph.prepare (device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
    }

    void audioDeviceStopped() override
    {
        if (onStopped)
            onStopped();
    }

private:
    StandaloneGraph& graph;
};
