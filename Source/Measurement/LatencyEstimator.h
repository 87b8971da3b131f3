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
    lag either way), fine after swtichToFineMode() (full resolution around a rough value).

    Estimates are made once per hop of accepted samples, whatever the block size, so the
    histogram counts estimates per time and a pair that only tracks costs little. One estimate
    is three stages (windows and the first transform, the second transform, the cross
    spectrum with the inverse transform and the peak); blocks short enough to fit all three
    within a hop run one stage each, so no single small block carries a whole estimate.

    Thread rules: add(), startRoughMode(), resetCounterOnly() and dump() belong to the audio
    thread and never allocate, lock, wait or open files. reset() and swtichToFineMode() may be
    called from any thread: they are queued and served at the start of the next add(), so the
    getters show their effect only from then on. The getters may be read from any thread. */
class LatencyEstimator
{
public:
    explicit LatencyEstimator (int fftOrder);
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

    /** Audio thread. Clears the histogram, the most likely value and the total. */
    void resetCounterOnly() noexcept;

    /** Any thread. The next add() starts with resetCounterOnly(). */
    void requestCounterReset() noexcept;

    /** Audio thread. numSamples may be any length; longer blocks just wrap the histories.
        Returns (most likely latency, average rounded half away from zero). */
    std::pair<int, int> add (const float* processed, const float* bypassed, int numSamples) noexcept;

    int getMostLikelyLatency() const noexcept { return mostLikelyLatency.load (std::memory_order_relaxed); }
    int getTotal() const noexcept { return total.load (std::memory_order_relaxed); }
    int getInterval() const noexcept { return interval.load (std::memory_order_relaxed); }
    int getFineOffset() const noexcept { return fineOffset.load (std::memory_order_relaxed); }
    int getHistoryLength() const noexcept { return historyLength.load (std::memory_order_relaxed); }
    int getFftSize() const noexcept { return fftSize; }

    /** Accepted samples between two estimates: N while measuring (rough mode, and the first
        second of a fresh fine or plain mode), 2N while only tracking after that. Audio thread,
        or while add() cannot run. */
    int getEstimateHop() const noexcept;

    /** Estimates counted since the histogram was last cleared. */
    int getEstimateCount() const noexcept { return estimateCount.load (std::memory_order_relaxed); }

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
        correlation
    };

    int historyLengthFor (float rate) const noexcept;
    void applyReset (float rate, int length) noexcept;
    void applyFineMode (int roughLatency) noexcept;
    void serveRequests() noexcept;
    void clearHistogram() noexcept;
    void appendToHistories (const float* processed, const float* bypassed, int numSamples) noexcept;
    void advanceEstimate (int numSamples) noexcept;
    void runStage() noexcept;
    void takeWindows() noexcept;
    int validHistory() const noexcept;
    void copyHistory (const std::vector<float>& history, int start, int count, float* out) const noexcept;
    void copyNewest (const std::vector<float>& history, int newest, float* out) const noexcept;
    void correlateAndCount() noexcept;
    int gridIndexOf (int64_t value) const noexcept;
    void writeDumpFile();

    const int fftOrder;
    const int fftSize;
    const float rangeSeconds = 1.0f;
    const float thres = (float) 1.0e-5;

    float sampleRate = 44100.0f;
    std::vector<float> historyA, historyB;      // capacity; only the first historyLength are used
    std::atomic<int> historyLength { 0 };
    int writePosA = 0, writePosB = 0;
    int64_t written = 0;                        // samples accepted since the histories were cleared

    // Rough mode only: the same two histories, decimated as they arrive.
    LatencyEstimatorRoughHistory roughA, roughB;

    int samplesSinceEstimate = 0;
    int64_t samplesInMode = 0;                  // accepted since the last reset or fine switch
    Stage stage = Stage::idle;
    int windowStep = 1;                         // interval and offset the pending windows were taken with
    int64_t windowOffset = 0;

    // One counter per lag the current mode can report (I x k + offset, k in [-N/2, N/2)):
    // a new estimate value never allocates.
    std::vector<uint64_t> histogram;
    int mostLikelyIndex = -1;                   // grid index of mostLikelyLatency, -1 when off the grid
    std::atomic<int> mostLikelyLatency { 0 };
    MovingAverage average;

    std::atomic<int> interval { 1 };
    std::atomic<int> fineOffset { 0 };
    std::atomic<int> total { 0 };
    std::atomic<int> estimateCount { 0 };

    RealtimeFFT fft; // the audio thread runs it: no heap traffic per transform
    std::vector<float> x, y, z;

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
