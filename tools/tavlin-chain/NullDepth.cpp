/*
 * Sums per-channel energies of the processed blocks and of the difference blocks over one
 * listening. It turns these sums into null depths in dB, one per channel and one over both, for
 * table text and JSON. The exact case is tracked apart from the energies, so a bit-identical
 * difference never depends on a ratio of zero.
 */
#include "NullDepth.h"

#include "ChainReport.h"

#include "Core/NullDepthMeter.h"

#include <cmath>

double nullDepthDb (double differenceEnergy, double processedEnergy)
{
    // The window's live figure uses the same definition.
    return NullDepthMeter::depthDb (differenceEnergy, processedEnergy);
}

void NullDepth::addProcessed (const juce::AudioBuffer<float>& block)
{
    // The channel count is taken from each block, and any channels beyond the second are ignored.
    numChannels = juce::jmin (maxChannels, block.getNumChannels());
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            processedEnergy[ch] += (double) block.getSample (ch, i) * block.getSample (ch, i);
}

void NullDepth::addDifference (const juce::AudioBuffer<float>& block)
{
    numChannels = juce::jmin (maxChannels, block.getNumChannels());
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sample = block.getSample (ch, i);
            differenceEnergy[ch] += (double) sample * sample;
            // The flag latches once any difference sample is non-zero, so "exact" means every
            // sample of the whole listening was zero.
            nonZero[ch] = nonZero[ch] || sample != 0.0f;
        }
}

double NullDepth::depthDb() const
{
    // -300 dB stands in for exact. On one channel, index 1 never gathers energy, so the sum equals
    // the left channel alone.
    return isExact() ? -300.0 : nullDepthDb (differenceEnergy[0] + differenceEnergy[1], processedEnergy[0] + processedEnergy[1]);
}

double NullDepth::depthDbOn (int channel) const
{
    return exactOn (channel) ? -300.0 : nullDepthDb (differenceEnergy[channel], processedEnergy[channel]);
}

juce::String NullDepth::describe() const
{
    auto text = ReportText::nullDepth (isExact(), depthDb());
    const auto channel = [this] (int ch) { return exactOn (ch) ? juce::String ("exact") : ReportText::fixed (depthDbOn (ch), 1) + " dB"; };
    if (numChannels == 2 && ! isExact())
        text << " (left " << channel (0) << ", right " << channel (1) << ")";
    return text;
}

void NullDepth::addJson (juce::DynamicObject& object, const juce::String& prefix) const
{
    // JSON depths are rounded to two decimals; for example -87.346 becomes -87.35.
    const auto value = [] (bool exact, double db) { return exact ? juce::var ("exact") : juce::var (std::round (db * 100.0) / 100.0); };
    object.setProperty (prefix + "Db", value (isExact(), depthDb()));
    object.setProperty (prefix + "LeftDb", value (exactOn (0), depthDbOn (0)));
    object.setProperty (prefix + "RightDb", numChannels == 2 ? value (exactOn (1), depthDbOn (1)) : juce::var());
}
