#pragma once

#include "Exchange/LockFreeQueue.h"
#include "Parameters/SpeAnaOscilloParameter.h"
#include "Plot/Bin.h"
#include "RunnerOnThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

/** The capturing side of the oscilloscope: drains the four-channel analyzer queue (processed
    L/R, bypassed L/R), reduces each frame to one value per signal (A processed, B bypassed)
    by the channel view, finds trigger points on B left and writes captures of the current
    mode's range into two buffer pairs: samples and envelope bins. Also keeps the latest 1000
    values of both signals for the input-versus-output view.

    Threads: one capture thread calls processInput() (the worker "OsilloscopeThread" started
    by startWorker(), or the owner's own thread when it runs no worker); the message thread
    calls prepare(), setActive(), startWorker() and stopWorker(); painters on any thread read
    through readDisplayed() and readRecent().

    All buffers (about 37 MB) are allocated once, in the constructor, and zero-filled, so a
    painter reading before the first frames sees silence. Values the painters may read while
    the capture thread writes them (the displayed pair in incremental mode, the recent ring)
    are relaxed atomics: a painter sees each value either old or new, never torn. */
class OscilloscopeCapture
{
public:
    static constexpr int sampleCapacity = 1152000; // 6 s at 192 kHz; 2^10 * 3^2 * 5^3
    static constexpr int binCapacity = sampleCapacity / 3;
    static constexpr int recentCapacity = 1000;
    static constexpr int framesPerRead = 512;
    static constexpr int idleValue = -192000;
    static constexpr int minZeroRun = 2;
    static constexpr int numSignals = 2; // A processed, B bypassed

    enum TriggerMode
    {
        TriggerNone = 1,
        TriggerEdgeUpward = 2,
        TriggerEdgeDownward = 3,
        TriggerFirstNonZero = 4
    };

    /** `analysisMode` selects the settings record of `parameter`; both are read, not owned. */
    OscilloscopeCapture (SpeAnaOscilloParameter& parameter, const std::atomic<int>& analysisMode, LockFreeQueue<float>& queue);
    // The mode is read for as long as the capture lives: never from a temporary.
    OscilloscopeCapture (SpeAnaOscilloParameter&, const std::atomic<int>&&, LockFreeQueue<float>&) = delete;
    ~OscilloscopeCapture();

    /** Message thread: starts the worker that runs processInput() every 5 ms until stopWorker().
        Allocates the capture buffers first when that was not yet done. */
    void startWorker();

    /** The capture buffers (about 55 MB) come with the first worker start or the first frames
        processed, so that a capture nobody shows costs no memory. The capture thread, or the
        message thread while no worker runs. */
    void allocateBuffers();
    bool hasBuffers() const noexcept { return buffersAllocated.load (std::memory_order_acquire); }

    /** Message thread: asks the worker to exit and waits for it. */
    void stopWorker();
    bool isWorkerRunning() const { return runner.isThreadRunning(); }

    /** Any thread: a capture that is not active reads nothing from its queue (the display is
        hidden); the producer then drops blocks at the full queue. Inactive at construction. */
    void setActive (bool shouldRead) noexcept { active.store (shouldRead, std::memory_order_relaxed); }
    bool isActive() const noexcept { return active.load (std::memory_order_relaxed); }

    /** Message thread: recomputes the bin size when the rate changed or `force` is set. */
    void prepare (double sampleRate, bool force);

    /** The smallest divisor of sampleCapacity whose duration exceeds two periods of
        `frequency`, or 0 when none does. */
    static int getDecentBinSize (double sampleRate, float frequency);

    /** Any thread. */
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    int getBinSize() const noexcept { return binSize.load (std::memory_order_relaxed); }

    /** Capture thread: reads the queue in blocks of 512 frames until fewer are ready.
        Does nothing while inactive. */
    void processInput();

    /** Capture thread: the per-frame work of processInput() on frames given directly
        (four channels). Ignores the active flag. */
    void processFrames (const float* const* channels, int numFrames);

    /** Capture thread: whether a capture is running, and where it writes next. */
    bool isCapturing() const noexcept { return writePosition != idleValue; }
    int getWritePosition() const noexcept { return writePosition; }

    /** Any thread: captures finished so far, and the length of the latest one in samples
        (it may exceed sampleCapacity; only sampleCapacity samples of it are stored). */
    uint64_t getCompletedCaptures() const noexcept { return completedCaptures.load (std::memory_order_acquire); }
    int getLastCaptureLength() const noexcept { return lastCaptureLength.load (std::memory_order_relaxed); }

    /** The pair a painter shows, valid only inside readDisplayed(). In normal mode it holds the
        latest finished capture and does not change while it is read; in incremental mode the
        running capture grows over it. */
    class DisplayedCapture
    {
    public:
        /** position < sampleCapacity, signal 0 (A) or 1 (B). */
        float sample (int signal, int position) const noexcept
        {
            return owner.sampleAt (pair, signal, position).load (std::memory_order_relaxed);
        }

        /** index < binCapacity; bin k covers about [k, k + 1) * binSize samples. */
        Bin bin (int signal, int index) const noexcept { return owner.binAt (pair, signal, index).load(); }

        int pairIndex() const noexcept { return pair; }
        int lastCaptureLength() const noexcept { return owner.getLastCaptureLength(); }
        int binSize() const noexcept { return owner.getBinSize(); }

    private:
        friend class OscilloscopeCapture;
        DisplayedCapture (const OscilloscopeCapture& o, int p) : owner (o), pair (p) {}

        const OscilloscopeCapture& owner;
        const int pair;
    };

    /** Any thread but the capture thread: calls reader (const DisplayedCapture&) while holding
        the buffer lock, so that no swap happens while it reads. Keep the reader short: the
        capture thread waits for it at the end of a capture. */
    template <typename Reader>
    void readDisplayed (Reader&& reader) const
    {
        const std::lock_guard<std::mutex> lock (bufferLock);
        // Without buffers nothing was captured yet: there is nothing to show.
        if (sampleBuffers != nullptr)
            reader (DisplayedCapture (*this, 1 - writeBufferIndex));
    }

    /** Any thread: copies the latest recentCapacity values of both signals, oldest first. */
    void readRecent (float* a, float* b) const noexcept;

    /** Capture thread: the value of one signal of a frame by the channel view `chmode`. */
    static float channelView (int chmode, float left, float right) noexcept;

private:
    struct AtomicBin
    {
        std::atomic<float> min { 1.0f };
        std::atomic<float> max { -1.0f };
        std::atomic<float> sumSquares { 0.0f };

        void store (const Bin& bin) noexcept;
        Bin load() const noexcept;
    };

    std::atomic<float>& sampleAt (int pair, int signal, int position) const noexcept
    {
        return sampleBuffers[((size_t) pair * numSignals + (size_t) signal) * sampleCapacity + (size_t) position];
    }

    AtomicBin& binAt (int pair, int signal, int index) const noexcept
    {
        return binBuffers[((size_t) pair * numSignals + (size_t) signal) * binCapacity + (size_t) index];
    }

    static bool triggers (int mode, float x, float previous, float threshold, int zeroRun) noexcept;
    void endCapture (double exactLength, int roundedLength, bool incremental);

    SpeAnaOscilloParameter& parameter;
    const std::atomic<int>& analysisMode;
    LockFreeQueue<float>& queue;

    std::atomic<bool> active { false };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> binSize { 120 };

    // Capture thread only.
    int sampleCounter = 0;
    int writePosition = idleValue;
    int lengthCorrection = 0;
    double lengthRemainder = 0.0;
    int shiftAccumulator = 0;
    float lastTriggerSample = 0.0f;
    int zeroRunLength = 0;
    Bin currentBins[numSignals];
    float readBlock[4][framesPerRead] {};

    // Written by the capture thread under bufferLock; read by painters under it.
    int writeBufferIndex = 0;
    mutable std::mutex bufferLock;

    std::atomic<uint64_t> completedCaptures { 0 };
    std::atomic<int> lastCaptureLength { 0 };

    std::atomic<bool> buffersAllocated { false };
    std::unique_ptr<std::atomic<float>[]> sampleBuffers; // [pair][signal][position]
    std::unique_ptr<AtomicBin[]> binBuffers;             // [pair][signal][bin index]
    std::unique_ptr<std::atomic<float>[]> recentSamples; // [signal][slot]
    std::atomic<int> recentIndex { 0 };

    RunnerOnThread runner { "OsilloscopeThread" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeCapture)
};
