#pragma once

#include "ChainReport.h"

#include <juce_core/juce_core.h>

#include <optional>

/** What an oscilloscope or dynamics run found. Levels are in dBFS with a full-scale sine at
    0 dBFS (RMS + 3.01 dB). */
struct ScopeReport : RunFacts
{
    bool dynamics = false;
    double rangeSec = 0.0; // what the capture holds, which at high rates is less than asked
    juce::String trigger;
    int captureSamples = 0;
    int binSize = 0;
    int numBins = 0;
    double peakA = 0.0;
    double peakB = 0.0;
    bool identical = false; // A and B equal sample for sample
    juce::String csvFile, envelopeCsvFile;

    /** One step of the burst; its levels are nothing when the capture ends before the step
        does (at high rates the capture holds less than the burst). */
    struct Step
    {
        juce::String name;
        double startSec = 0.0, endSec = 0.0;
        std::optional<double> inputDbfs, outputDbfs;
        std::optional<double> gainDb() const
        {
            return inputDbfs && outputDbfs ? std::optional<double> (*outputDbfs - *inputDbfs) : std::nullopt;
        }
    };
    Step steps[2];
    std::optional<double> attackSec, releaseSec; // settled within settleToleranceDb
    static constexpr double settleToleranceDb = 1.0;

    juce::String toTable() const;
    juce::String toJson() const;
};
