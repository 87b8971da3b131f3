#pragma once

#include "Analysis/SpectrumSnapshot.h"
#include "ChainOptions.h"
#include "ChainReport.h"
#include "InputSignal.h"
#include "PluginChain.h"
#include "ProgressBar.h"

/** What a spectrum or frequency-response run found: the per-bin table and where it came from. */
struct SpectrumReport : RunFacts
{
    bool response = false; // frequency response, else spectrum
    int framesAveraged = 0;
    juce::String analysedChannels;
    double analysedSeconds = 0.0;
    juce::String csvDestination;
    SpectrumSnapshot snapshot;

    /** Frequencies the report quotes; the table has every bin. */
    static std::vector<double> quotedFrequencies() { return { 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 }; }
    /** The bin nearest to hz, or -1 above the table. */
    int binNear (double hz) const;

    void writeCsv (juce::OutputStream& out) const;
    juce::String toTable() const;
    juce::String toJson() const;
};

bool isSpectrumAnalysis (const juce::String& analysis);

/** Runs the pair around the chain, corrects the latency as a user would, then analyses with the
    display's engine in the chosen mode; writes the table and the report. Returns the exit code. */
int runSpectrumAnalysis (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress);
