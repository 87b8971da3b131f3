#pragma once

#include "Core/PluginProcessor.h"
#include "PluginChain.h"
#include "PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** The Standalone program's audio: a pre instance, a chain of hosted plug-ins and a post
    instance, paired, processing one stereo track.

    Threads: everything but process() runs on the message thread. process() is the audio
    thread's; it reads the chain and the input through a snapshot the message thread publishes
    whole, so editing the chain never blocks the audio and never frees what it still uses. */
class StandaloneGraph
{
public:
    static constexpr int numChannels = 2;

    enum class Input
    {
        device,    // the audio device's input
        generator, // silence in: the pre instance's generator plays
        file       // a looped audio file
    };

    /** One plug-in of the chain as the window shows it. */
    struct Entry
    {
        juce::String identifier;
        juce::String name;
        bool bypassed = false;
    };

    explicit StandaloneGraph (PluginHost& host);
    ~StandaloneGraph();

    /** Prepares everything for a rate and a longest block; the chain is rebuilt with each
        plug-in's state kept. The audio must not run meanwhile. */
    void prepare (double sampleRate, int blockSize);
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    /** Audio thread: up to any number of frames; channels missing on either side are silence
        in and dropped out. Never allocates, locks or waits. */
    void process (const float* const* input, int numInputs, float* const* output, int numOutputs, int numFrames) noexcept;

    /** One pairing step of both instances now, instead of waiting for their clocks; true once
        they are connected. */
    bool pairNow();

    TavlinAudioProcessor& getPre() noexcept { return *pre; }
    TavlinAudioProcessor& getPost() noexcept { return *post; }

    //==============================================================================
    // The chain. Each change throws ChainError with a message for the user and leaves the
    // chain as it was when the plug-in cannot be used.
    std::vector<Entry> getChain() const;
    void insert (int index, const juce::String& identifier);
    void remove (int index);
    void move (int from, int to);
    void setBypassed (int index, bool bypassed);
    /** The plug-in's first (or only) instance, for its editor and parameters; null when out of range. */
    juce::AudioPluginInstance* getInstance (int index);
    /** Every instance of the plug-in (two for a mono plug-in on the stereo track). */
    std::vector<juce::AudioPluginInstance*> getInstances (int index);

    //==============================================================================
    Input getInput() const noexcept { return input; }
    void setInput (Input newInput);
    /** Loads the file into memory for the file input; throws ChainError (input) when it cannot. */
    void setInputFile (const juce::File& file);
    const juce::File& getInputFile() const noexcept { return inputFile; }

    //==============================================================================
    /** The setup: the chain with each plug-in's state, both instances' settings and the input. */
    std::unique_ptr<juce::XmlElement> saveSetup();
    /** Restores a setup. Plug-ins that cannot be loaded are left out; their messages are returned. */
    juce::StringArray loadSetup (const juce::XmlElement& setup);

    /** The largest sample of the graph's input (after the input choice) and of its output
        since the last call, for level checks. Any thread; one reader. */
    float takeInputPeak() noexcept { return inputPeak.exchange (0.0f); }
    float takeOutputPeak() noexcept { return outputPeak.exchange (0.0f); }

    /** Message thread: frees snapshots the audio thread has handed back. */
    void collectRetired();

private:
    struct Slot;
    struct Snapshot;

    std::shared_ptr<Slot> makeSlot (const juce::String& identifier, const juce::StringArray& states);
    /** Hands the message thread's chain and input to the audio thread. */
    void publish();
    void checkIndex (int index, int size) const;

    PluginHost& host;
    std::unique_ptr<TavlinAudioProcessor> pre, post;
    double sampleRate = 48000.0;
    int blockSize = 512;

    Input input = Input::generator;
    juce::File inputFile;
    std::shared_ptr<const juce::AudioBuffer<float>> fileAudio;

    // The message thread's own view of the chain; snapshots share its slots.
    std::vector<std::shared_ptr<Slot>> slots;

    // Handing snapshots to the audio thread: the message thread stores the next one in
    // `pending`; the audio thread takes it at the start of a block and returns the one it
    // replaces through the retired FIFO. Both sides only exchange pointers.
    std::atomic<Snapshot*> pending { nullptr };
    Snapshot* active = nullptr;
    juce::AbstractFifo retiredFifo { 64 };
    Snapshot* retired[64] {};

    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };

    // Audio thread only.
    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
    const juce::AudioBuffer<float>* playingFile = nullptr;
    int filePosition = 0;

    JUCE_DECLARE_NON_COPYABLE (StandaloneGraph)
};
