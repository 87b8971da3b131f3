#pragma once

#include "Parameters/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Settings of the spectrum analyzer and the oscilloscope. */
struct SpeAnaOscilloParameter
{
    static constexpr int numModes = 4;
    static constexpr int minFftOrder = 8;
    static constexpr int maxFftOrder = 15;
    static constexpr double minScopeShowRangeSec = 0.001;
    static constexpr double maxScopeShowRangeSec = 6.0;

    /** Display settings that differ per analysis mode. A is the processed, B the bypassed signal.
        The window writes them while the displays draw and the scope worker captures. */
    struct ModeDependentParameter
    {
        RelaxedAtomic<bool> showA { true };
        RelaxedAtomic<bool> showB { true };
        RelaxedAtomic<bool> showAPhase { false };
        RelaxedAtomic<bool> showBPhase { false };
        RelaxedAtomic<bool> showDiff { true };
        RelaxedAtomic<bool> showPhaseDiff { false };
        RelaxedAtomic<bool> showDiffPower { false }; // not persisted
        RelaxedAtomic<int> yaxisA { 1 };
        RelaxedAtomic<int> yaxisB { 1 };
        RelaxedAtomic<int> phaseAxis { 2 };
        RelaxedAtomic<int> diffAxis { 2 };
        RelaxedAtomic<double> scopeShowRangeSec { 0.1 };
        RelaxedAtomic<bool> showIOview { false };
        RelaxedAtomic<bool> incrementalDisplayMode { true };
        RelaxedAtomic<float> scopeYoffset1 { 0.0f };
        RelaxedAtomic<float> scopeYoffset2 { 0.0f };
        RelaxedAtomic<float> scopeYexg1 { 1.0f };
        RelaxedAtomic<float> scopeYexg2 { 1.0f };
        RelaxedAtomic<int> scopeTriggerMode { 1 };
        RelaxedAtomic<float> scopeEdgeTriggerThreshold { 0.25f };
        RelaxedAtomic<float> ioViewScale { 1.0f };
        RelaxedAtomic<bool> scopeLongTermMode { false };

        juce::XmlElement* serialize() const;

        /** Missing attributes read as 0, false or 0.0, not as the defaults above. */
        void deserialize (const juce::XmlElement* element);
    };

    SpeAnaOscilloParameter();
    SpeAnaOscilloParameter (const SpeAnaOscilloParameter&) = delete;
    SpeAnaOscilloParameter& operator= (const SpeAnaOscilloParameter&) = delete;

    std::atomic<int> chmode { 1 }; // the window writes it while the analysers read it
    int fftOrder = 10;
    bool translucent = true; // not persisted
    std::array<ModeDependentParameter, numModes> modeDependent;
    std::array<ModeDependentParameter*, numModes> modeDependentFor;

    /** The record of an analysis mode; a mode out of range (a damaged session) gives the nearest. */
    ModeDependentParameter& recordFor (int mode) noexcept { return *modeDependentFor[(size_t) juce::jlimit (0, numModes - 1, mode)]; }
    float slope = 4.5f;
    std::atomic<int> pendingScopeSteps { 0 }; // not persisted

    juce::XmlElement* serialize() const;
    void deserialize (const juce::XmlElement* element);
};
