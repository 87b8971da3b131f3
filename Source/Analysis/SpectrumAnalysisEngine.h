#pragma once

#include "Exchange/LockFreeQueue.h"
#include "Parameters/SpeAnaOscilloParameter.h"
#include "RunnerOnThread.h"
#include "SpectrumSnapshot.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** What the spectrum display shows, measured off the window's thread. Each queue frame holds
    processed L, R and bypassed L, R; both signals are cut into overlapping frames, and every
    finished frame is transformed and folded into a running power average per bin whose
    memory is about a second of audio.

    Threads: the setters, updateFFTObject and start/stopWorker belong to the message thread;
    processInput runs on the worker ("SpectrumAnalyzerThread") or, with no worker started, on
    whichever single thread drives it (tests, tools); readSnapshot may run on any thread.

    A new FFT size is built on the message thread and put in use by the worker at the start of
    its next pass, under analysisMutex. The worker is the only one that replaces the objects in
    use, so a pass never sees them change, and readers holding the mutex always see the object
    the stored frames were made with. */
class SpectrumAnalysisEngine
{
public:
    static constexpr int maxFFTOrder = 15;
    static constexpr int minFFTOrder = 8;
    static constexpr int maxFFTSize = 1 << maxFFTOrder;
    static constexpr int maxParallel = 4;
    /** Room for the largest transform working in place: twice its size in floats. */
    static constexpr int halfLength = 2 * maxFFTSize;
    static constexpr int frameRegionLength = 2 * halfLength;
    static constexpr int sampleBufferLength = maxParallel * frameRegionLength;
    static constexpr int numQueueChannels = 4;

    SpectrumAnalysisEngine (SpeAnaOscilloParameter& parameter, LockFreeQueue<float>& queue);
    ~SpectrumAnalysisEngine();

    //==============================================================================
    // Message thread.
    void prepare (double sampleRate);
    void setChannelBAsFFTTrigger (bool shouldTrigger);
    void setUseWindow (bool shouldUseWindow);
    /** Values of 1 to 4 are taken over by the worker before its next pass; others are ignored. */
    void setParallelFFT (int numOverlapping);
    /** Zeroes the buffers and the averages at the end of the worker's next pass. */
    void clear();
    /** Builds the FFT and Hann window for the parameter's fftOrder; the worker puts them in use
        at the start of its next pass. Buffers, averages and the write position stay. */
    void updateFFTObject();
    /** While inactive (its display hidden) a pass does not read the queue. */
    void setActive (bool shouldReadQueue);
    bool isActive() const noexcept { return active.load(); }

    /** The sample buffers and averages (about 4 MB) come with the first worker start or the
        first pass, so that an engine nobody shows costs no memory. Message thread before the
        worker starts, or the single driving thread; never an audio thread. */
    void allocateBuffers();
    bool hasBuffers() const noexcept { return buffersAllocated.load (std::memory_order_acquire); }

    /** Starts the worker that calls processInput every 5 ms, allocating the buffers first. */
    void startWorker();
    /** Asks the worker to exit and waits for it. */
    void stopWorker();
    bool isWorkerRunning() const;

    //==============================================================================
    /** One pass over the queue. Worker thread (or the single driving thread). */
    void processInput();

    /** Per-bin values of the latest averages and frame, computed under analysisMutex. Any
        thread; `out` must have been constructed (it never allocates here). */
    void readSnapshot (SpectrumSnapshot& out) const;

    /** True once after each transformed frame (and initially): the display rebuilds then. */
    bool takeNewFrameFlag() noexcept { return newFrameAvailable.exchange (false); }

    //==============================================================================
    /** Size of the transform in use (the one the stored frames were made with). Any thread. */
    int getFFTSize() const;
    /** Worker thread. */
    int getNumParallel() const noexcept { return numParallel; }
    int getWriteIndex() const noexcept { return writeIndex; }
    /** Frames transformed since construction, and the overlapping slot of the last one. */
    uint64_t getNumTransformedFrames() const noexcept { return transformedFrames.load(); }
    int getLastTransformedSlot() const noexcept { return lastTransformedSlot.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    bool getUseWindow() const noexcept { return useWindow.load(); }

    static int getBufferHead (int frame, int half) noexcept { return frame * frameRegionLength + half * halfLength; }

private:
    struct Transform
    {
        explicit Transform (int order);

        const int size;
        juce::dsp::FFT fft;
        juce::dsp::WindowingFunction<float> window;
    };

    void adoptPendingTransform();
    void consumeFrames (const float* const* frames, int numFrames, int fftSize, int chmode, bool trigger);
    void completeFrame (int frame);
    void drawNextFrameOfSpectrum (int frame, int half);
    void zeroEverything();

    SpeAnaOscilloParameter& parameter;
    LockFreeQueue<float>& queue;
    RunnerOnThread runner { "SpectrumAnalyzerThread" };

    mutable std::mutex analysisMutex;
    std::unique_ptr<Transform> transform;        // replaced only by the worker, under the mutex
    std::unique_ptr<Transform> pendingTransform; // under the mutex

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<bool> channelBAsFFTTrigger { false };
    std::atomic<bool> useWindow { true };
    std::atomic<int> pendingParallel { 0 };
    std::atomic<bool> clearRequest { false };
    std::atomic<bool> newFrameAvailable { true };
    std::atomic<bool> active { true };
    std::atomic<bool> buffersAllocated { false };

    // Worker state.
    int writeIndex = 0;
    int numParallel = 4;
    int halfIndex[maxParallel] = { 1, 1, 1, 1 };
    // Samples at the start of any half that may be non-zero: input fills N, a transform of the
    // non-negative bins N + 2. Everything beyond has been zero since the buffers last were.
    int writtenLength = 0;

    // Under the mutex once frames are transformed; empty until allocateBuffers().
    std::vector<float> sampleBuffers[2];
    int latestFrame = getBufferHead (0, 1); // offset into both sample buffers
    std::vector<float> averagedPower[2];

    std::atomic<uint64_t> transformedFrames { 0 };
    std::atomic<int> lastTransformedSlot { -1 };

    // The worker reads the queue in blocks rather than frame by frame.
    static constexpr int readBlockLength = 1024;
    std::vector<float> readBlock[numQueueChannels];
    std::vector<float> selected[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalysisEngine)
};
