#pragma once

#include "PluginSpec.h"
#include "PluginHost.h"

#include <memory>
#include <vector>

/** The plug-ins under test, in order, processing blocks in place as a host's track would.
    A plug-in that only works in mono runs as one instance per channel. */
class PluginChain
{
public:
    virtual ~PluginChain() = default;

    virtual void process (juce::AudioBuffer<float>& block) = 0;

    /** The latency the chain reports: the sum of its plug-ins' reports, as last delivered. */
    virtual int getReportedLatency() const = 0;

    /** One line per plug-in for the report. */
    virtual juce::StringArray describe() const = 0;

    /** Loads the given plug-ins; throws ChainError for anything that cannot be used. */
    static std::unique_ptr<PluginChain> load (PluginHost& host, const std::vector<PluginSpec>& plugins,
                                              double sampleRate, int blockSize, int numChannels);

    /** The built-in chain: a 480-sample delay, which it reports, and a +6 dB peak at 1 kHz. */
    static std::unique_ptr<PluginChain> reference (double sampleRate, int numChannels);
};

/** A loaded plug-in, as one stereo (or mono) instance or one mono instance per channel. */
class PluginStage
{
public:
    /** Loads, lays out, configures and prepares; throws ChainError when it cannot. */
    PluginStage (PluginHost& host, const PluginSpec& request, double sampleRate, int blockSize, int numChannels);
    ~PluginStage();

    void process (juce::AudioBuffer<float>& block);
    int getReportedLatency() const;
    juce::String describe() const;
    juce::AudioPluginInstance& getInstance() { return *instances.front(); }

    /** A mono plug-in on two channels runs as two instances; settings go to each. */
    int getNumInstances() const { return (int) instances.size(); }
    juce::AudioPluginInstance& getInstance (int index) { return *instances[(size_t) index]; }

    /** Tells the plug-ins whether they run in real time (they are loaded for offline use). */
    void setRealtime (bool realtime);

    const juce::String& getIdentifier() const { return identifier; }

private:
    juce::String identifier;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    juce::MidiBuffer midi;
};
