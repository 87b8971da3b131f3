#pragma once

#include <juce_core/juce_core.h>

/** Pieces both reports print. */
namespace ReportText
{
/** "  name              value" rows of the readable table. */
juce::String row (const juce::String& name, const juce::String& value);
juce::String chainRows (const juce::StringArray& chain);
juce::var chainJson (const juce::StringArray& chain);
juce::String nullDepth (bool exact, double depthDb);
} // namespace ReportText

/** What every run states first: the chain, the signal, the pairing and the latency. */
struct RunFacts
{
    juce::StringArray chain;
    juce::String signal;
    double sampleRate = 0.0;
    int blockSize = 0;
    int numChannels = 0;

    bool paired = false;
    int measuredLatency = 0;
    int reportedLatency = 0;
    bool latencyMismatch() const { return measuredLatency != reportedLatency; }

    /** Adds "chain", "signal", "sampleRate", "blockSize", "channels", "paired" and "latency". */
    void addJson (juce::DynamicObject& root) const;
};

/** What one run found. */
struct ChainReport : RunFacts
{

    bool nullExact = false;
    double nullDepthDb = 0.0; // difference RMS relative to the processed RMS

    bool gainTargetIsProcessed = true;
    double passGain = 1.0;
    double bypassGain = 1.0;
    double gainMatchDb() const;

    double audioSeconds = 0.0;
    double pairRealtimeFactor = 0.0;
    double chainRealtimeFactor = 0.0;

    // The pair's cost split into the latency measurement and the tracking around it.
    double measuringSeconds = 0.0;
    double pairMeasuringRealtimeFactor = 0.0;
    double pairTrackingRealtimeFactor = 0.0;

    juce::String toTable() const;
    juce::String toJson() const;
};
