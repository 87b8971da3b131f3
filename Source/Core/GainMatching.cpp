/*
 * Measures the RMS of the processed and the bypassed signal over the same frames and sets the pass
 * or bypass gain so that their levels match, within ±10 dB. A reset request starts a one-shot run
 * that ends after 3 s of frames. Contiguous mode keeps adding every block, so from 3 s on the
 * gains follow the running average since the last reset.
 */
#include "PluginProcessor.h"

#include "Measurement/SumOfSquares.h"

#include <cmath>
#include <limits>

// Level matching of the processed and the bypassed signal, over 3 s or continuously.

void TavlinAudioProcessor::updateGainMatch (const juce::AudioBuffer<float>& processed,
                                            const float* bypassedL, const float* bypassedR, int numSamples)
{
    static const auto minV = juce::Decibels::decibelsToGain (-10.0f);
    static const auto maxV = juce::Decibels::decibelsToGain (10.0f);

    // The reset zeroes the count and both sums before this block adds to them, and starts a
    // one-shot run.
    if (takeRequest (gainMatchResetRequest))
    {
        gainSampleCount.store (0, std::memory_order_relaxed);
        gainSumSquaresBypassed = 0.0;
        gainSumSquaresProcessed = 0.0;
        gainMatchOneShotRunning.store (true);
    }

    const auto window = 3.0 * currentSampleRate;
    auto count = gainSampleCount.load (std::memory_order_relaxed);
    const bool contiguous = parameters.gainMatchContiguousMode.load (std::memory_order_relaxed);
    const auto oneShot = gainMatchOneShotRunning.load (std::memory_order_relaxed) && (double) count < window;

    if (! (oneShot || contiguous))
    {
        gainMatchOneShotRunning.store (false, std::memory_order_relaxed);
        return;
    }

    // In one-shot mode the last block is cut so the count lands exactly on the window: at 48 kHz
    // the window is 144000 frames, so with 143900 counted a 512-frame block adds only 100.
    const auto framesToTake = contiguous ? numSamples
                                         : juce::jmin (numSamples, (int) (window - (double) count));
    const auto numChannels = juce::jmin (processed.getNumChannels(), 2);
    const float* bypassed[2] = { bypassedL, bypassedR };

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Both channels add to the same sums while the count grows by frames, so each RMS includes
        // both channels' power; the ratio is unaffected because both sides are summed alike.
        gainSumSquaresProcessed += sumOfSquaresInDouble (processed.getReadPointer (ch), framesToTake);
        gainSumSquaresBypassed += sumOfSquaresInDouble (bypassed[ch], framesToTake);
    }
    count += (uint64_t) framesToTake;

    gainSampleCount.store (count, std::memory_order_relaxed);

    if ((double) count < window)
        return;

    gainMatchOneShotRunning.store (false, std::memory_order_relaxed);

    const auto rmsBypassed = std::sqrt (gainSumSquaresBypassed / (double) count);
    const auto rmsProcessed = std::sqrt (gainSumSquaresProcessed / (double) count);

    // A silent processed signal changes no gain, although the one-shot run has already ended
    // above.
    if (gainSumSquaresProcessed <= std::numeric_limits<float>::epsilon())
        return;

    // Zero bypassed power gives an infinite ratio, limited to the upper bound.
    const auto ratio = parameters.gainMatchTargetIsPost
                           ? rmsBypassed / rmsProcessed
                           : (rmsBypassed > 0.0 ? rmsProcessed / rmsBypassed : std::numeric_limits<double>::max());
    // Example: processed RMS 0.4 against bypassed 0.1 with target post gives a ratio of 0.25 (-12
    // dB), which is limited to minV ≈ 0.316 and flagged as having reached the limit.
    const auto limited = juce::jlimit (minV, maxV, (float) juce::jmin (ratio, (double) maxV));

    // Kept for saying when the limit cut the match, and by how much (tavlin-chain's report).
    gainMatchUnlimitedDb.store ((float) juce::jlimit (-200.0, 200.0, 20.0 * std::log10 (juce::jmax (ratio, 1.0e-10))));
    gainMatchLimitReached.store (ratio < (double) minV || ratio > (double) maxV);

    if (parameters.gainMatchTargetIsPost)
    {
        parameters.bypassGain = 1.0f;
        parameters.passGain = limited;
    }
    else
    {
        parameters.bypassGain = limited;
        parameters.passGain = 1.0f;
    }

    gainMatchUpdated.store (true);
}
