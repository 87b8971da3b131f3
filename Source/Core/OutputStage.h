#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The last steps of the post block: channel view and output form. */
namespace OutputStage
{
/** Left, right, mid or side view of a signal, in place. Stereo only, except that the right view
    of a mono signal is silence. */
void applyChannelView (juce::AudioBuffer<float>& signal, int outChannelMode, int numChannels, int numSamples);

/** Turns the processed signal (in `output`) into the chosen output: processed, bypassed, mix or
    difference, or silence when muted. */
void formOutput (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& bypassed,
                 int outMixMode, bool bypassIngredients, bool silence, int numChannels, int numSamples);
} // namespace OutputStage
