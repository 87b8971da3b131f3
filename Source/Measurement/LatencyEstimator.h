#pragma once

#include "BackgroundWorker.h"
#include "LatencyEstimatorRoughHistory.h"
#include "MovingAverage.h"
#include "RealtimeFFT.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

/** Finds how many samples the processed signal lags behind the bypassed one by FFT
    cross-correlation of their recent histories, and keeps the most frequent estimate and an
    exponential average of them.

    Modes: plain after reset(), rough after startRoughMode() (decimated, about one second of
    lag either way), fine after swtichToFineMode() (full resolution around a rough value), and
    from the rough mode a long search after startLongSearch(): the rough windows of the
    processed signal are searched in the whole decimated history of the bypassed one, segment
    after segment, up to a tenth beyond longestLagSeconds; the fine mode then finds the exact
    lag around what it found, in a full-resolution history of the bypassed signal that reaches
    longestLagSeconds back.

    The lag is taken where the envelope of the analytic cross-correlation peaks, and the phase
    there is kept with it: an inverted chain (phase near 180 degrees) or an all-pass phase
    rotator is found at its true lag, with its polarity or rotation as a result. The newest
    half window of the processed signal is searched in a whole window of the bypassed one, so
    the correlation never wraps: a peak outside the searched lags means the lag is out of
    range, and such an estimate is counted but never enters the histogram.

    Estimates are made once per hop of accepted samples, whatever the block size, so the
    histogram counts estimates per time and a pair that only tracks costs little. One estimate
    is five stages (windows and the first transform, the second transform, the cross
    spectrum with one half of the inverse transform, its other half, the peak); blocks short
    enough to fit all five
    within a hop run one stage each, so no single small block carries a whole estimate.

    Thread rules: add(), startRoughMode(), resetCounterOnly() and dump() belong to the audio
    thread and never allocate, lock, wait or open files. reset() and swtichToFineMode() may be
    called from any thread: they are queued and served at the start of the next add(), so the
    getters show their effect only from then on. The getters may be read from any thread. */
class LatencyEstimator
{
public:
    /** A staggered estimator takes its windows half a hop after an unstaggered one fed the
        same blocks, so two of them side by side never run their stages in the same block. */
    explicit LatencyEstimator (int fftOrder, bool staggered = false);
    virtual ~LatencyEstimator();

    /** Any thread. Queues a return to the plain mode with cleared histories and counters.
        When the rate needs longer histories than are allocated, the storage grows and the
        reset happens at once instead: that allocates, so it is only for prepareToPlay and
        other moments when add() cannot run. */
    void reset (float sampleRate);

    /** Audio thread. Resets and enters the rough mode at once, dropping queued reset and fine
        requests. A rate that needs more history than the last reset() allocated runs with
        the allocated length (the rough range then shrinks accordingly); nothing allocates. */
    void startRoughMode (float sampleRate);

    /** Any thread. Queues the fine mode around roughLatency; histories and total stay. */
    void swtichToFineMode (int roughLatency);

    /** Audio thread, after startRoughMode(), also after a fine mode that followed it. Searches
        the whole decimated history of the bypassed signal once per hop (a sweep) at the rough
        interval; getLongSearchResult() tells when sweeps agree. Histories stay; the histogram
        is cleared. Nothing allocates. */
    void startLongSearch() noexcept;

    /** Audio thread. The decimated histories, which startRoughMode() starts, are kept up to
        date in the fine mode too until this is called (a measurement that may still need a
        long search keeps them). */
    void stopRoughHistories() noexcept { roughHistoriesRunning = false; }

    /** Share of the estimates since the histogram was cleared that lie within one interval of
        the most likely latency: how sure the rough mode is, whose estimates may fall either
        side of a lag between its points. */
    float getNeighbourhoodConfidence() const noexcept;

    /** The lag the long search found, in samples (within the rough interval of the true one),
        or false while sweeps do not agree yet or no long search runs. */
    bool getLongSearchResult (int& lag) const noexcept;

    bool isLongSearchRunning() const noexcept { return longSearch; }

    /** The longest lag the long search and the fine mode after it can find exactly. */
    static constexpr float longestLagSeconds = 10.0f;

    /** Audio thread. Clears the histogram, the most likely value and the total. */
    void resetCounterOnly() noexcept;

    /** Any thread. The next add() starts with resetCounterOnly(). */
    void requestCounterReset() noexcept;

    /** Audio thread. numSamples may be any length; longer blocks just wrap the histories.
        Returns (most likely latency, average rounded half away from zero). */
    std::pair<int, int> add (const float* processed, const float* bypassed, int numSamples) noexcept;

    /** The same, for a caller that already has sumOfSquares (processed, numSamples). */
    std::pair<int, int> add (const float* processed, const float* bypassed, int numSamples, float processedSumOfSquares) noexcept;

    int getMostLikelyLatency() const noexcept { return mostLikelyLatency.load (std::memory_order_relaxed); }
    int getTotal() const noexcept { return total.load (std::memory_order_relaxed); }
    int getInterval() const noexcept { return interval.load (std::memory_order_relaxed); }
    int getFineOffset() const noexcept { return fineOffset.load (std::memory_order_relaxed); }
    int getHistoryLength() const noexcept { return historyLength.load (std::memory_order_relaxed); }
    /** The bypassed signal's history is longer: the fine mode reaches longestLagSeconds back. */
    int getBypassedHistoryLength() const noexcept { return historyLengthB.load (std::memory_order_relaxed); }
    int getFftSize() const noexcept { return fftSize; }

    /** Accepted samples between two estimates: N while measuring (rough mode, and the first
        second of a fresh fine or plain mode), 2N while only tracking after that. Audio thread,
        or while add() cannot run. */
    int getEstimateHop() const noexcept;

    /** Estimates counted since the histogram was last cleared, out-of-range ones included. */
    int getEstimateCount() const noexcept { return estimateCount.load (std::memory_order_relaxed); }

    /** Estimates since the histogram was last cleared whose peak lay outside the searched lags. */
    int getOutOfRangeCount() const noexcept { return outOfRangeCount.load (std::memory_order_relaxed); }

    /** Share of all estimates since the histogram was cleared that agree with the most likely
        latency, 0 to 1; 0 before the first estimate. */
    float getConfidence() const noexcept;

    /** Phase of the correlation at the most likely latency, averaged over its estimates, in
        degrees (-180 to 180): near 0 for a plain chain, near +-180 for an inverted one. */
    float getPhaseDegrees() const noexcept { return phaseDegrees.load (std::memory_order_relaxed); }

    /** Lags searched below the fine offset (and below 0 in rough mode), in steps of the interval. */
    static constexpr int lagsBelowOffset (int fftSize) noexcept { return fftSize / 32; }

    /** The largest latency the current mode can find (rough mode: its whole range). */
    int getLargestLag() const noexcept;

    /** Audio thread. Copies both histories into preallocated storage and leaves writing
        "dump.csv" (current directory, "%e\t%e\n" per index, storage order) to the measurement
        thread. A request while the previous dump is still being written is dropped. */
    void dump() noexcept;

    /** Number of dump files completely written (or failed to open) so far. */
    int getFinishedDumps() const noexcept { return finishedDumps.load(); }

private:
    struct DumpWriter : public juce::TimeSliceClient
    {
        explicit DumpWriter (LatencyEstimator& o) : owner (o) {}
        int useTimeSlice() override;
        LatencyEstimator& owner;
    };

    enum RequestBits : uint32_t
    {
        resetRequested = 1u,
        fineRequested = 2u
    };

    enum class Stage
    {
        idle,
        windows,
        secondTransform,
        correlation,
        correlationOdd,
        peak,
        segmentWindow,
        segmentPeak
    };

    int historyLengthFor (float rate) const noexcept;
    int bypassedHistoryLengthFor (float rate) const noexcept;
    void applyReset (float rate, int length, int lengthB) noexcept;
    void applyFineMode (int roughLatency) noexcept;
    void serveRequests() noexcept;
    void clearHistogram() noexcept;
    void appendToHistories (const float* processed, const float* bypassed, int numSamples) noexcept;
    void advanceEstimate (int numSamples) noexcept;
    void runStage() noexcept;
    void takeWindows() noexcept;
    int validHistory (int length) const noexcept;
    void copyHistory (const std::vector<float>& history, int length, int start, int count, float* out) const noexcept;
    void copyNewest (const std::vector<float>& history, int length, int newest, int count, float* out) const noexcept;
    void correlate() noexcept;
    void correlateOdd() noexcept;
    /** After correlateOdd(): the analytic correlation at a lag, 0 to N - 1. */
    juce::dsp::Complex<float> correlationAt (int lag) const noexcept;
    /** The inverse transform's output: even lags' half, then odd lags' half, in y. */
    juce::dsp::Complex<float>* correlationHalves() noexcept { return reinterpret_cast<juce::dsp::Complex<float>*> (y.data()); }
    /** After correlateOdd(): |correlation|² of every lag, the peak search's input. */
    float* envelopes() noexcept { return reinterpret_cast<float*> (analyticSpectrum.data()); }
    void findPeakAndCount() noexcept;
    void findSegmentPeak() noexcept;
    void finishSweep() noexcept;
    int stagesPerSweep() const noexcept { return 1 + 4 * segments; }
    int gridIndexOf (int64_t value) const noexcept;
    void writeDumpFile();

    const int fftOrder;
    const int fftSize;
    const bool staggered;
    const float rangeSeconds = 1.0f;
    const float thres = (float) 1.0e-5;

    float sampleRate = 44100.0f;
    std::vector<float> historyA, historyB;      // capacity; only the first historyLength(B) are used
    std::atomic<int> historyLength { 0 };
    std::atomic<int> historyLengthB { 0 };
    int writePosA = 0, writePosB = 0;
    int64_t written = 0;                        // samples accepted since the histories were cleared

    // Rough mode only: the same two histories, decimated as they arrive; the bypassed one long
    // enough for the long search.
    LatencyEstimatorRoughHistory roughA, roughB;

    // The long search: a sweep correlates one window of A with `segments` windows of B, each
    // segmentPoints further back, and keeps the lag whose peak stands out most.
    bool longSearch = false;
    bool roughHistoriesRunning = false;
    int roughInterval = 1;
    int segments = 0;
    int segment = 0;
    int64_t sweepNewest = 0;
    float sweepBestRatio = 0.0f;
    int sweepBestLag = 0;
    static constexpr int recentSweeps = 8, agreeingSweeps = 4;
    int recentLags[recentSweeps] = {};
    int recentCount = 0;
    std::atomic<bool> longFound { false };
    std::atomic<int> longLag { 0 };

    int samplesSinceEstimate = 0;
    int64_t samplesInMode = 0;                  // accepted since the last reset or fine switch
    Stage stage = Stage::idle;
    int windowStep = 1;                         // interval and fine offset the pending windows were taken with
    int64_t windowBase = 0;

    // One counter per lag the current mode can report (I x (k - N/32) + fine offset, k in
    // [0, N/2]), with the sums of the unit phasors seen there: a new estimate never allocates.
    std::vector<uint64_t> histogram;
    std::vector<double> phaseCos, phaseSin;
    int mostLikelyIndex = -1;                   // grid index of mostLikelyLatency, -1 when off the grid
    std::atomic<int> mostLikelyLatency { 0 };
    MovingAverage average;

    std::atomic<int> interval { 1 };
    std::atomic<int> fineOffset { 0 };
    std::atomic<int> total { 0 };
    std::atomic<int> estimateCount { 0 };
    std::atomic<int> outOfRangeCount { 0 };
    std::atomic<int> mostLikelyCount { 0 };     // estimates that agree with mostLikelyLatency
    std::atomic<float> phaseDegrees { 0.0f };

    RealtimeFFT fft; // the audio thread runs it: no heap traffic per transform
    std::vector<float> x, y; // the windows and their spectra; then y holds the correlation's values
    // The analytic correlation's spectrum. Its inverse transform runs as two
    // transforms of half the size (even and odd lags), one stage each, so that no single
    // block carries a whole transform of the full size; the complex out-of-place transform
    // does not touch the heap.
    juce::dsp::FFT halfComplexFft;
    std::vector<juce::dsp::Complex<float>> oddTwiddles;           // exp (2 pi i m / N), m < N / 2
    std::vector<juce::dsp::Complex<float>> analyticSpectrum;      // even lags' input, then odd lags'; then the envelopes
    juce::dsp::Complex<float> nyquistTerm;                        // Z[N / 2] / N: +- on every lag

    std::atomic<bool> counterResetRequest { false };
    std::atomic<uint32_t> modeRequests { 0 };
    std::atomic<float> requestedSampleRate { 44100.0f };
    std::atomic<int> requestedRoughLatency { 0 };

    enum DumpState : int
    {
        dumpIdle,
        dumpPending
    };

    std::vector<float> dumpA, dumpB;
    int dumpLength = 0;
    std::atomic<int> dumpState { dumpIdle };
    std::atomic<int> finishedDumps { 0 };

    BackgroundWorker::Pointer thread;
    DumpWriter dumpWriter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatencyEstimator)
};
