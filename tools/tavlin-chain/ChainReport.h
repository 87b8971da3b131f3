#pragma once

#include "Core/LatencyResult.h"
#include "NullDepth.h"

#include <juce_core/juce_core.h>

class TavlinAudioProcessor;

/** Pieces both reports print. */
namespace ReportText
{
/** "  name              value" rows of the readable table. */
juce::String row (const juce::String& name, const juce::String& value);
juce::String chainRows (const juce::StringArray& chain);
juce::var chainJson (const juce::StringArray& chain);
juce::String nullDepth (bool exact, double depthDb);

/** A figure with fixed decimals that never reads "-0.00": a value that rounds to zero is 0. */
juce::String fixed (double value, int decimals);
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
    int measuredLatency = 0;      // the latency in use: the left channel's
    int measuredLatencyRight = 0; // the right channel's (the left's on one channel)
    int reportedLatency = 0;
    bool latencyMismatch() const { return measured() && measuredLatency != reportedLatency; }

    /** Both channels, their phase and confidence, as the post instance found them. */
    LatencyResult latency;

    /** Takes the post instance's latency in use and its last measurement. */
    void takeLatency (const TavlinAudioProcessor& post);

    /** Whether every measured channel gave a confident number. */
    bool measured() const;

    /** Why there is no number, with what to do about it; empty when measured. */
    juce::String cannotMeasureReason() const;

    /** Throws ChainError (run) with the reason when there is no number: an analysis of signals
        that were never aligned would mislead. */
    void requireMeasured() const;

    /** "normal", "inverted", or the rotation of an all-pass chain, per channel. */
    static juce::String polarityOf (float phaseDegrees);

    /** The readable rows about the latency, shared by every report. */
    juce::String latencyRows (const juce::String& measuredSuffix = {}) const;

    /** Adds "chain", "signal", "sampleRate", "blockSize", "channels", "paired" and "latency". */
    void addJson (juce::DynamicObject& root) const;
};

/** What one run found. */
struct ChainReport : RunFacts
{

    NullDepth null;             // difference RMS relative to the processed RMS
    bool phaseInverted = false; // the phase-invert control was on for the difference

    // The difference again, once the gains match.
    NullDepth matchedNull;

    bool inputSilent = false;
    bool outputSilent = false;
    bool gainMeasured = false;   // the gain match found signal and set its gains
    bool gainLimitReached = false;
    double gainUnlimitedDb = 0.0;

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
