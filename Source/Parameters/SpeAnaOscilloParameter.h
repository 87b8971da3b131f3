#pragma once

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

    /** Display settings that differ per analysis mode. A is the processed, B the bypassed signal. */
    struct ModeDependentParameter
    {
        bool showA = true;
        bool showB = true;
        bool showAPhase = false;
        bool showBPhase = false;
        bool showDiff = true;
        bool showPhaseDiff = false;
        bool showDiffPower = false; // not persisted
        int yaxisA = 1;
        int yaxisB = 1;
        int phaseAxis = 2;
        int diffAxis = 2;
        double scopeShowRangeSec = 0.1;
        bool showIOview = false;
        bool incrementalDisplayMode = true;
        float scopeYoffset1 = 0.0f;
        float scopeYoffset2 = 0.0f;
        float scopeYexg1 = 1.0f;
        float scopeYexg2 = 1.0f;
        int scopeTriggerMode = 1;
        float scopeEdgeTriggerThreshold = 0.25f;
        float ioViewScale = 1.0f;
        bool scopeLongTermMode = false;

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
