#pragma once

#include "PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** Pre Tavlin -> x42 nodelay and two far delay lines (each channel) -> x42 balance -> post
    Tavlin, run in real time on an audio thread of its own, fed with stereo noise. Keeps the
    level of the post output for the checks. */
class HostedChain : private juce::Thread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** Loads two instances of the Tavlin bundle (VST3 path or LV2 URI) and nodelay at `delay`
        samples; LV2 bundles are also looked for in `lv2Folders`. Throws std::runtime_error when
        anything cannot be loaded. */
    HostedChain (const juce::String& tavlin, int delay, const juce::FileSearchPath& lv2Folders);
    ~HostedChain() override;

    void start();
    void stop();

    juce::AudioPluginInstance& pre() { return *tavlin[0]; }
    juce::AudioPluginInstance& post() { return *tavlin[1]; }

    /** A plain gain after nodelay, standing in for a plug-in that changes the level, so that
        the displays show the processed signal apart from the bypassed one. Any thread. */
    void setProcessedGain (float gain) { processedGain.store (gain); }

    /** Sets a control of x42 balance (neutral at first) by its symbol ("phaseL", "trim",
        "delayRight", ...) to a value in its own units. Message thread. */
    void setBalance (const juce::String& symbol, float value);

    /** Sets the far delay lines after nodelay (0 at first) to add `samples` on each channel,
        up to 480000 (10 s at this rate). Message thread. */
    void setFarDelay (int samples);

    /** RMS of the post output and of the chain input over the last quarter second, in dB. */
    float outputLevelDb() const { return outputDb.load(); }
    float inputLevelDb() const { return inputDb.load(); }

    /** RMS of the post output's left channel at one frequency (set first), over the same
        quarter second, in dB: equal to outputLevelDb() when the output is that sine alone. */
    void setProbeFrequency (double hz) { probeHz.store (hz); }
    float probeLevelDb() const { return probeDb.load(); }

    /** The settings element of a hosted Tavlin instance's state document; null when unreadable. */
    static std::unique_ptr<juce::XmlElement> readSettings (juce::AudioPluginInstance&);

private:
    void run() override;

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> tavlin[2];
    // nodelay is mono: one instance per channel, as a host runs a mono plug-in on a stereo track.
    std::unique_ptr<juce::AudioPluginInstance> nodelay[2];
    // Two of x42's long delay lines a channel, passing the signal straight at 0: what takes the
    // chain past the 10 s a measurement reaches.
    std::unique_ptr<juce::AudioPluginInstance> farDelay[2][2];
    // Polarity, trim and a delay per channel: the chains a user would examine the read-out with.
    std::unique_ptr<juce::AudioPluginInstance> balance;
    std::atomic<float> outputDb { -200.0f }, inputDb { -200.0f }, probeDb { -200.0f };
    std::atomic<double> probeHz { 1000.0 };
    std::atomic<float> processedGain { 1.0f };
};
