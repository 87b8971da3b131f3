#pragma once

#include <atomic>
#include <cstdint>

/** How far below the processed signal the aligned difference lies, kept live for the window:
    the energy of (processed - aligned bypassed) against the energy of the processed signal,
    once as the chain left it (raw) and once with the gains and polarity the output applies
    (after the gain match). The same figures `tavlin-chain` reports, over a quarter second.

    add() runs on the audio thread (sums and, at the end of each span, three atomic stores);
    read() on any thread. */
class NullDepthMeter
{
public:
    /** The difference is silent: the chain passes the signal bit for bit. */
    static constexpr float exactDb = -300.0f;

    struct Reading
    {
        bool valid = false; // false before the first span, and while the processed signal is silent
        float rawDb = 0.0f;
        float matchedDb = 0.0f;
    };

    /** Message thread, before processing: spans of a quarter second at this rate. */
    void prepare (double sampleRate) noexcept;

    /** Audio thread: a new span from the next add(), no reading until it is full. */
    void restart() noexcept;

    /** Audio thread. `processed` is the chain's output, `aligned` the delayed bypassed signal,
        both before the gains; `passGain` carries the phase inversion as its sign. */
    void add (const float* const* processed, const float* const* aligned, int numChannels, int numSamples,
              float passGain, float bypassGain) noexcept;

    Reading read() const noexcept;

    /** 10 log10 of the energy ratio, the figure's limits at silence on either side. */
    static double depthDb (double differenceEnergy, double processedEnergy) noexcept;

private:
    int64_t spanLength = 11025;
    int64_t spanDone = 0;
    double processedEnergy = 0.0, rawEnergy = 0.0, matchedEnergy = 0.0;

    std::atomic<float> rawDb { 0.0f };
    std::atomic<float> matchedDb { 0.0f };
    std::atomic<bool> valid { false };
};
