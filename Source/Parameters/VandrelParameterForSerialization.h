#pragma once

#include "AnalysisModeParameters.h"
#include "ParameterUpdateListener.h"
#include "SpeAnaOscilloParameter.h"

#include <atomic>
#include <vector>

/** Analysis modes, the value of `analysisMode`. */
enum AnalysisMode : int
{
    AnalysisSpectrum = 0,
    AnalysisOscilloscope = 1,
    AnalysisFrequencyResponse = 2,
    AnalysisDynamicsTest = 3
};

/** Output forms of the post instance, the value of `outMixMode`. */
enum OutMixMode : int
{
    OutSelect = 1,
    OutMix = 2,
    OutDifference = 3
};

/** Channel views of the post output, the value of `outChannelMode`. */
enum OutChannelMode : int
{
    ChannelStereo = 0,
    ChannelLeft = 1,
    ChannelRight = 2,
    ChannelMid = 3,
    ChannelSide = 4
};

/** The whole settings tree of one instance. Fields are plain values: the editor writes them on
    the message thread and the audio path reads them (or the other way for the results). */
class VandrelParameterForSerialization
{
public:
    static constexpr int numGroups = 8;
    static constexpr int numModeRecords = 3;
    static constexpr int numAnalysisModes = 4;
    static constexpr int minScalePercent = 100;
    static constexpr int maxScalePercent = 200;
    static constexpr int scalePercentStep = 25;

    VandrelParameterForSerialization();
    virtual ~VandrelParameterForSerialization() = default;

    VandrelParameterForSerialization (const VandrelParameterForSerialization&) = delete;
    VandrelParameterForSerialization& operator= (const VandrelParameterForSerialization&) = delete;

    // What the audio path reads while the window or a state restore may change it: atomic, so a
    // change lands whole and without a race; the audio path never waits for it.
    std::atomic<bool> isPre { true };
    std::atomic<int> group { 0 }; // read by the pairing clock while a restore may write it
    bool withAnalyzers = false;
    // The gains range over what the window's gain knobs offer, -10 to +10 dB.
    static constexpr float minGain = 0.31622776f, maxGain = 3.1622777f;

    // Written by the audio path (measurement, gain match) and read by the window and the state
    // save on the message thread, or the other way round: atomic so neither side tears or races.
    std::atomic<float> bypassGain { 1.0f };
    std::atomic<float> passGain { 1.0f };
    std::atomic<bool> muteOut { false };
    std::atomic<int> outMixMode { OutSelect };
    std::atomic<int> outChannelMode { ChannelStereo };
    std::atomic<int> analysisMode { AnalysisSpectrum };
    VandrelParameterForSpecicAnalysisMode analysisModeParameters[numModeRecords];
    VandrelParameterForSpecicAnalysisMode* parameterForMode[numAnalysisModes];
    std::atomic<int> usedLatency { 0 };      // the left channel's, or both channels' when they agree
    std::atomic<int> usedLatencyRight { 0 }; // a document without it restores the right as the left
    std::atomic<int> usedRoughLatencyOffset { 0 };
    std::atomic<bool> gainMatchContiguousMode { false };
    std::atomic<bool> gainMatchTargetIsPost { true };
    std::atomic<bool> overallbypassed { false };
    std::atomic<bool> bypassIngredients { false };
    int scalePercent = 100;
    std::atomic<bool> phaseInvert { false }; // not persisted
    SpeAnaOscilloParameter speAnaOscillo;

    /** The record of the current analysis mode. */
    VandrelParameterForSpecicAnalysisMode& currentModeRecord();

    void addListener (ParameterUpdateListener* listener);
    void removeListener (ParameterUpdateListener* listener);
    const std::vector<ParameterUpdateListener*>& getListeners() const { return listeners; }

    /** Builds "ParameterForSerialization"; the caller owns the element. */
    juce::XmlElement* serialize() const;

    /** Restores from "ParameterForSerialization". Missing attributes take their defaults, missing
        children leave their records as they are, and values used as indices or sizes are
        brought into the range the window offers. */
    void deserialize (const juce::XmlElement* element);

private:
    std::vector<ParameterUpdateListener*> listeners;

    JUCE_LEAK_DETECTOR (VandrelParameterForSerialization)
};
