/*
 * Drains the analyzer queue on one capture thread and writes triggered captures into a pair of
 * sample and bin buffers. The pair being written is either swapped with the displayed pair when a
 * capture ends, or, in incremental mode, is the displayed pair itself. writeBufferIndex and the
 * swap are guarded by bufferLock, which painters hold in readDisplayed. The recent ring and the
 * sample values are relaxed atomics read without the lock. Frames cannot be stored before
 * allocateBuffers() has run, and processFrames calls it first. prepare() sets the bin size that
 * processFrames reads.
 */
#include "OscilloscopeCapture.h"

#include <algorithm>
#include <climits>
#include <cmath>

// These are three independent relaxed stores, so a concurrent load() can combine fields of two
// different bins, each float whole.
void OscilloscopeCapture::AtomicBin::store (const Bin& bin) noexcept
{
    min.store (bin.min, std::memory_order_relaxed);
    max.store (bin.max, std::memory_order_relaxed);
    sumSquares.store (bin.sumSquares, std::memory_order_relaxed);
}

Bin OscilloscopeCapture::AtomicBin::load() const noexcept
{
    return { min.load (std::memory_order_relaxed), max.load (std::memory_order_relaxed),
             sumSquares.load (std::memory_order_relaxed) };
}

// Only the recent ring is allocated here because readRecent reads it without checking. The large
// capture buffers wait for allocateBuffers().
OscilloscopeCapture::OscilloscopeCapture (SpeAnaOscilloParameter& parameterToUse, const std::atomic<int>& analysisModeToUse,
                                          LockFreeQueue<float>& queueToUse)
    : parameter (parameterToUse),
      analysisMode (analysisModeToUse),
      queue (queueToUse),
      recentSamples (std::make_unique<std::atomic<float>[]> ((size_t) numSignals * recentCapacity))
{
    runner.task = [this] (RunnerOnThread& thread) {
        while (! thread.threadShouldExit())
        {
            processInput();
            juce::Thread::sleep (5);
        }
    };
}

OscilloscopeCapture::~OscilloscopeCapture()
{
    stopWorker();
}

void OscilloscopeCapture::startWorker()
{
    allocateBuffers();
    if (! runner.isThreadRunning())
        runner.startThread();
}

void OscilloscopeCapture::allocateBuffers()
{
    // The large allocation happens before the lock is taken, so a painter in readDisplayed is held
    // only for the pointer moves. The release store pairs with the acquire in hasBuffers().
    if (hasBuffers())
        return;

    // Value-initialised, so samples start at zero and bins empty.
    auto samples = std::make_unique<std::atomic<float>[]> ((size_t) 2 * numSignals * sampleCapacity);
    auto bins = std::make_unique<AtomicBin[]> ((size_t) 2 * numSignals * binCapacity);
    const std::lock_guard<std::mutex> lock (bufferLock);
    sampleBuffers = std::move (samples);
    binBuffers = std::move (bins);
    buffersAllocated.store (true, std::memory_order_release);
}

void OscilloscopeCapture::stopWorker()
{
    runner.signalThreadShouldExit();
    runner.stopThread (-1);
}

// At 48000 Hz and 1000 Hz the period is 1 ms, so j must exceed 96 samples. 97 to 99 do not divide
// 1152000, so the result is 100. At 44100 Hz the result is 90.
int OscilloscopeCapture::getDecentBinSize (double rate, float frequency)
{
    const auto period = (float) (1.0 / frequency);

    for (int j = 1; j <= sampleCapacity; ++j)
        if (sampleCapacity % j == 0 && (float) (j / rate) > 2.0f * period)
            return j;

    return 0;
}

void OscilloscopeCapture::prepare (double newSampleRate, bool force)
{
    if (newSampleRate != sampleRate.load (std::memory_order_relaxed) || force)
    {
        const auto decent = getDecentBinSize (newSampleRate, 1000.0f);
        // No divisor is long enough only at absurd rates: one bin per counter cycle keeps the
        // modulo away from zero and the bins aligned.
        binSize.store (decent > 0 ? decent : sampleCapacity, std::memory_order_relaxed);
    }

    sampleRate.store (newSampleRate, std::memory_order_relaxed);
}

// Case 1 averages left and right in double, 4 gives their difference, and any unknown mode gives
// silence.
float OscilloscopeCapture::channelView (int chmode, float left, float right) noexcept
{
    switch (chmode)
    {
        case 1: return (float) ((double) (left + right) / 2.0);
        case 2: return left;
        case 3: return right;
        case 4: return left - right;
        default: return 0.0f;
    }
}

bool OscilloscopeCapture::triggers (int mode, float x, float previous, float threshold, int zeroRun) noexcept
{
    switch (mode)
    {
        case TriggerNone: return true;
        // With threshold 0, a previous sample of -0.1 followed by 0.0 triggers, because the new
        // sample may equal the threshold.
        case TriggerEdgeUpward: return previous < threshold && threshold <= x;
        case TriggerEdgeDownward: return previous > threshold && threshold >= x;
        // The sample needs more than minZeroRun, so at least three, zero samples before it.
        case TriggerFirstNonZero: return std::abs (x) > 0.0f && zeroRun > minZeroRun;
        default: return false;
    }
}

void OscilloscopeCapture::processInput()
{
    if (! isActive())
        return;

    float* destination[4] = { readBlock[0], readBlock[1], readBlock[2], readBlock[3] };

    // Frames left over when fewer than a block are ready stay queued for the next pass.
    while (queue.readFromFifo (destination, 4, framesPerRead, true) != 0)
        processFrames (destination, framesPerRead);
}

// In normal mode the flip makes the finished pair the displayed one, 1 - writeBufferIndex. In
// incremental mode the capture was already written into the displayed pair.
void OscilloscopeCapture::endCapture (double exactLength, int roundedLength, bool incremental)
{
    {
        const std::lock_guard<std::mutex> lock (bufferLock);

        if (! incremental)
            writeBufferIndex = 1 - writeBufferIndex;

        lastCaptureLength.store (writePosition, std::memory_order_relaxed);
        writePosition = idleValue;
        lengthCorrection = 0;
        shiftAccumulator = 0;

        // Carry the fractional part of the range so that lengths average out exactly.
        lengthRemainder += exactLength - roundedLength;
        // For an exact length of 100.5 the rounded length is 101 and -0.5 is carried each time.
        // After two captures the correction reaches -1, so lengths run 101, 101, 100, 101, 100 and
        // average 100.5.
        if (lengthRemainder >= 1.0)
        {
            lengthCorrection += 1;
            lengthRemainder -= 1.0;
        }
        if (lengthRemainder <= -1.0)
        {
            lengthCorrection -= 1;
            lengthRemainder += 1.0;
        }
    }

    // The release after the lock pairs with the acquire in getCompletedCaptures().
    completedCaptures.fetch_add (1, std::memory_order_release);
}

void OscilloscopeCapture::processFrames (const float* const* channels, int numFrames)
{
    allocateBuffers();
    // Settings are read once per call, so a change takes effect with the next block.
    const auto& record = parameter.recordFor (analysisMode.load());
    const auto chmode = parameter.chmode.load();
    const auto triggerMode = record.scopeTriggerMode;
    const auto threshold = record.scopeEdgeTriggerThreshold;
    const auto incremental = record.incrementalDisplayMode;

    // A range beyond what an int counts would never end; such lengths are cut to the int range.
    const auto exactLength = juce::jlimit (-1.0e9, 1.0e9, record.scopeShowRangeSec * getSampleRate());
    const auto roundedLength = (int) std::round (exactLength);

    const auto bins = std::max (1, getBinSize());
    // Bins follow sampleCounter, not writePosition. bins is at least 1, so the modulo never
    // divides by zero.
    auto binPhase = sampleCounter % bins; // bins divides sampleCapacity, so this survives the wrap

    for (int i = 0; i < numFrames; ++i)
    {
        // Comparing in 64 bits: a long range plus a large shift must not overflow.
        if (isCapturing() && (int64_t) writePosition >= (int64_t) roundedLength + lengthCorrection + shiftAccumulator)
            endCapture (exactLength, roundedLength, incremental);

        const auto x = channels[2][i];

        // Triggers are looked for only on B left, and only while idle. The previous sample carries
        // over from the last block.
        if (! isCapturing() && triggers (triggerMode, x, lastTriggerSample, threshold, zeroRunLength))
            writePosition = 0;

        lastTriggerSample = x;
        if (x != 0.0f)
            zeroRunLength = 0;
        else if (zeroRunLength < INT_MAX)
            ++zeroRunLength;

        const auto closesBin = binPhase == bins - 1;
        // Incremental mode writes straight into the displayed pair so painters see the capture
        // grow.
        const auto target = incremental ? 1 - writeBufferIndex : writeBufferIndex;
        const auto slot = recentIndex.load (std::memory_order_relaxed);
        const float values[numSignals] = { channelView (chmode, channels[0][i], channels[1][i]),
                                           channelView (chmode, channels[2][i], channels[3][i]) };

        for (int s = 0; s < numSignals; ++s)
        {
            const auto v = values[s];
            auto& bin = currentBins[s];
            bin.max = std::max (bin.max, v);
            bin.min = std::min (bin.min, v);
            bin.sumSquares += v * v;

            // The envelope accumulates while idle too, so the first stored bin of a capture may
            // hold samples from before the trigger.
            if (writePosition >= 0)
            {
                // Positions past the buffers (a long range at a high rate, positive shifts)
                // are captured but not stored.
                if (writePosition < sampleCapacity)
                    sampleAt (target, s, writePosition).store (v, std::memory_order_relaxed);

                if (closesBin && writePosition / bins < binCapacity)
                    binAt (target, s, writePosition / bins).store (bin);
            }

            if (closesBin)
                bin = Bin();

            recentSamples[(size_t) s * recentCapacity + (size_t) slot].store (v, std::memory_order_relaxed);
        }

        // The slot is shared by both signals and advances only after both are written.
        recentIndex.store (slot >= recentCapacity - 1 ? 0 : slot + 1, std::memory_order_relaxed);

        // The panel rarely adds steps; look before paying for the exchange.
        if (parameter.pendingScopeSteps.load (std::memory_order_relaxed) != 0)
            shiftAccumulator += parameter.pendingScopeSteps.exchange (0);

        if (isCapturing())
            ++writePosition;

        if (++sampleCounter >= sampleCapacity)
            sampleCounter = 0;
        binPhase = closesBin ? 0 : binPhase + 1;
    }
}

// recentIndex is the next slot to be written, which is the oldest value. Each of a and b must hold
// recentCapacity floats.
void OscilloscopeCapture::readRecent (float* a, float* b) const noexcept
{
    const auto oldest = recentIndex.load (std::memory_order_relaxed);
    float* destinations[numSignals] = { a, b };

    for (int s = 0; s < numSignals; ++s)
        for (int i = 0; i < recentCapacity; ++i)
            destinations[s][i] = recentSamples[(size_t) s * recentCapacity + (size_t) ((oldest + i) % recentCapacity)]
                                     .load (std::memory_order_relaxed);
}
