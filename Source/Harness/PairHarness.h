#pragma once

#include "Core/PluginProcessor.h"

#include <functional>
#include <memory>

/** A pre and a post instance in one process with a chain between them, as a host would run
    them on one track. Used by the tests and the command-line chain tool.

    Everything here runs on the calling thread, which stands for both the message thread and
    the audio thread: create, pair and prepare first, then process. */
class PairHarness
{
public:
    struct Options
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        int numChannels = 2;
        int group = 0;
    };

    /** The plug-ins under test: processes one block in place. */
    using Chain = std::function<void (juce::AudioBuffer<float>&)>;

    explicit PairHarness (const Options& options);
    ~PairHarness();

    TavlinAudioProcessor& getPre() noexcept { return *pre; }
    TavlinAudioProcessor& getPost() noexcept { return *post; }
    const Options& getOptions() const noexcept { return options; }

    /** Drives both pairing clocks until both are connected; false when they are not after
        maxClocks rounds. */
    bool pair (int maxClocks = 4);

    /** Applies the layout and prepares both instances. Call after pair() or before: the
        processors' requests are served by the first blocks either way. */
    void prepare();

    void setChain (Chain newChain) { chain = std::move (newChain); }

    /** One block of up to blockSize frames: input -> pre -> chain -> post -> output.
        `input` and `output` hold numChannels pointers each and may be the same. */
    void processBlock (const float* const* input, float* const* output, int numFrames);

    /** The window's "Latency Correction": clears the exchange, starts the 4 s noise burst in
        the pre instance and the measurement in the post instance. */
    void pressLatencyCorrection();

    /** The window's "Match Gain": restarts the level measurement. */
    void pressMatchGain();

    /** Frames a latency measurement needs until its result is applied, when the latency lies
        within the rough range (the measurement then takes its 4 s). */
    int measurementLengthFrames() const;

    /** Whether the post instance has a measurement requested or running, or not yet applied:
        one with a long search takes up to TavlinAudioProcessor::longMeasurementSeconds. */
    bool isMeasuring() const;

private:
    Options options;
    std::unique_ptr<TavlinAudioProcessor> pre;
    std::unique_ptr<TavlinAudioProcessor> post;
    Chain chain;
    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PairHarness)
};
