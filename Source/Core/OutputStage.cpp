/*
 * Shapes the post block's output in place. A channel view puts one derived signal on both stereo
 * channels. The output form then combines the processed signal with the bypassed one on at most
 * two channels, or clears every given channel when muted.
 */
#include "OutputStage.h"

#include "Parameters/VandrelParameterForSerialization.h"

namespace OutputStage
{
void applyChannelView (juce::AudioBuffer<float>& signal, int outChannelMode, int numChannels, int numSamples)
{
    if (numChannels == 1)
    {
        // A mono signal keeps its signal in every view except right, which has no source channel
        // and is cleared.
        if (outChannelMode == ChannelRight)
            signal.clear (0, 0, numSamples);
        return;
    }

    auto* left = signal.getWritePointer (0);
    auto* right = signal.getWritePointer (1);

    switch (outChannelMode)
    {
        case ChannelLeft:
            juce::FloatVectorOperations::copy (right, left, numSamples);
            break;
        case ChannelRight:
            juce::FloatVectorOperations::copy (left, right, numSamples);
            break;
        case ChannelMid:
            // Mid and side are left plus and left minus right, without halving: samples 0.5 and
            // 0.3 give 0.8 and 0.2 on both channels.
            juce::FloatVectorOperations::add (left, right, numSamples);
            juce::FloatVectorOperations::copy (right, left, numSamples);
            break;
        case ChannelSide:
            juce::FloatVectorOperations::subtract (left, right, numSamples);
            juce::FloatVectorOperations::copy (right, left, numSamples);
            break;
        default:
            break;
    }
}

void formOutput (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& bypassed,
                 int outMixMode, bool bypassIngredients, bool silence, int numChannels, int numSamples)
{
    if (silence)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            output.clear (ch, 0, numSamples);
        return;
    }

    const auto channels = juce::jmin (numChannels, 2);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = output.getWritePointer (ch);
        const auto* b = bypassed.getReadPointer (ch);

        switch (outMixMode)
        {
            case OutSelect:
                // Select keeps the processed signal unless the bypassed ingredients are chosen,
                // which overwrite it.
                if (bypassIngredients)
                    juce::FloatVectorOperations::copy (out, b, numSamples);
                break;
            case OutDifference:
                // Processed minus bypassed: a chain that passes its input unchanged and aligned
                // yields silence.
                juce::FloatVectorOperations::subtract (out, b, numSamples);
                break;
            case OutMix:
                juce::FloatVectorOperations::add (out, b, numSamples);
                // Halving the sum keeps equal signals at their level.
                juce::FloatVectorOperations::multiply (out, 0.5f, numSamples);
                break;
            default:
                break;
        }
    }
}
} // namespace OutputStage
