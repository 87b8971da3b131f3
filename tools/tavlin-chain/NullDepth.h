#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** How far an aligned difference lies below the processed signal, on each channel and over
    both: fed the processed blocks and the difference blocks of one listening. */
class NullDepth
{
public:
    static constexpr int maxChannels = 2;

    void reset() { *this = {}; }
    void addProcessed (const juce::AudioBuffer<float>& block);
    void addDifference (const juce::AudioBuffer<float>& block);

    /** Every difference sample was exactly zero. */
    bool isExact() const { return exactOn (0) && exactOn (1); }
    double depthDb() const;
    bool exactOn (int channel) const { return ! nonZero[channel]; }
    double depthDbOn (int channel) const;
    int getNumChannels() const { return numChannels; }
    bool processedSilent() const { return processedEnergy[0] + processedEnergy[1] <= 0.0; }

    /** "exact (bit-identical difference)" or "-87.3 dB", then per channel when there are two. */
    juce::String describe() const;

    /** prefix + "Db" over both channels, prefix + "LeftDb" and prefix + "RightDb" (void on one
        channel): "exact" or the depth in dB. */
    void addJson (juce::DynamicObject& object, const juce::String& prefix) const;

private:
    int numChannels = 0;
    double processedEnergy[maxChannels] = {};
    double differenceEnergy[maxChannels] = {};
    bool nonZero[maxChannels] = {};
};

/** Null depth in dB of a difference against the processed signal, from their energies. */
double nullDepthDb (double differenceEnergy, double processedEnergy);
