#include "SpectrumAnalysisEngine.h"

#include <cmath>
#include <cstring>

namespace
{
int clampOrder (int order)
{
    return juce::jlimit (SpectrumAnalysisEngine::minFFTOrder, SpectrumAnalysisEngine::maxFFTOrder, order);
}

/** The analysed sample of one signal from its left and right samples, by `chmode`. */
void selectChannel (int chmode, const float* left, const float* right, float* out, int numFrames)
{
    switch (chmode)
    {
        case 1:
            for (int i = 0; i < numFrames; ++i)
                out[i] = (left[i] + right[i]) / 2.0f;
            break;
        case 2: std::memcpy (out, left, sizeof (float) * (size_t) numFrames); break;
        case 3: std::memcpy (out, right, sizeof (float) * (size_t) numFrames); break;
        case 4: juce::FloatVectorOperations::subtract (out, left, right, numFrames); break;
        default: juce::FloatVectorOperations::clear (out, numFrames); break;
    }
}
} // namespace

SpectrumAnalysisEngine::Transform::Transform (int order)
    : size (1 << order),
      fft (order),
      window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false, 0.0f)
{
}

SpectrumAnalysisEngine::SpectrumAnalysisEngine (SpeAnaOscilloParameter& parameterToUse, LockFreeQueue<float>& queueToUse)
    : parameter (parameterToUse),
      queue (queueToUse),
      transform (std::make_unique<Transform> (clampOrder (parameterToUse.fftOrder)))
{
    // The buffers come with the first worker start or the first pass (allocateBuffers()).
    writtenLength = transform->size + 2;

    runner.task = [this] (RunnerOnThread& thread) {
        while (! thread.threadShouldExit())
        {
            processInput();
            thread.wait (5);
        }
    };
}

SpectrumAnalysisEngine::~SpectrumAnalysisEngine()
{
    stopWorker();
}

//==============================================================================
void SpectrumAnalysisEngine::prepare (double newSampleRate)
{
    if (newSampleRate > 0.0)
        sampleRate.store (newSampleRate);
}

void SpectrumAnalysisEngine::setChannelBAsFFTTrigger (bool shouldTrigger) { channelBAsFFTTrigger.store (shouldTrigger); }
void SpectrumAnalysisEngine::setUseWindow (bool shouldUseWindow) { useWindow.store (shouldUseWindow); }
void SpectrumAnalysisEngine::setParallelFFT (int numOverlapping) { pendingParallel.store (numOverlapping); }
void SpectrumAnalysisEngine::clear() { clearRequest.store (true); }
void SpectrumAnalysisEngine::setActive (bool shouldReadQueue) { active.store (shouldReadQueue); }

void SpectrumAnalysisEngine::updateFFTObject()
{
    // Planning allocates and may take a while: done before taking the lock.
    auto next = std::make_unique<Transform> (clampOrder (parameter.fftOrder));
    {
        const std::lock_guard<std::mutex> lock (analysisMutex);
        std::swap (pendingTransform, next);
    }
    // A replaced pending object, never used, is released here.
}

void SpectrumAnalysisEngine::allocateBuffers()
{
    if (hasBuffers())
        return;

    // Zero-filled: the snapshot of an engine that has seen nothing is silence.
    std::vector<float> samples[2], averages[2];
    for (int s = 0; s < 2; ++s)
    {
        samples[s].assign ((size_t) sampleBufferLength, 0.0f);
        averages[s].assign ((size_t) maxFFTSize, 0.0f);
    }
    for (auto& channel : readBlock)
        channel.assign ((size_t) readBlockLength, 0.0f);
    for (auto& signal : selected)
        signal.assign ((size_t) readBlockLength, 0.0f);

    {
        const std::lock_guard<std::mutex> lock (analysisMutex);
        for (int s = 0; s < 2; ++s)
        {
            sampleBuffers[s].swap (samples[s]);
            averagedPower[s].swap (averages[s]);
        }
    }
    buffersAllocated.store (true, std::memory_order_release);
}

void SpectrumAnalysisEngine::startWorker()
{
    allocateBuffers();
    if (! runner.isThreadRunning())
        runner.startThread();
}

void SpectrumAnalysisEngine::stopWorker()
{
    runner.signalThreadShouldExit();
    runner.stopThread (-1);
}

bool SpectrumAnalysisEngine::isWorkerRunning() const
{
    return runner.isThreadRunning();
}

int SpectrumAnalysisEngine::getFFTSize() const
{
    const std::lock_guard<std::mutex> lock (analysisMutex);
    return transform->size;
}

//==============================================================================
void SpectrumAnalysisEngine::adoptPendingTransform()
{
    std::unique_ptr<Transform> retired;
    {
        const std::lock_guard<std::mutex> lock (analysisMutex);
        if (pendingTransform == nullptr)
            return;
        retired = std::move (transform);
        transform = std::move (pendingTransform);
        writtenLength = juce::jmax (writtenLength, transform->size + 2);
    }
    // The old objects go outside the lock; the worker is no audio thread.
}

void SpectrumAnalysisEngine::processInput()
{
    if (! active.load())
        return;

    allocateBuffers();

    auto requested = pendingParallel.load();
    if (requested >= 1 && requested <= maxParallel && requested != numParallel
        && pendingParallel.compare_exchange_strong (requested, 0))
        numParallel = requested;

    adoptPendingTransform();

    // Only this thread replaces the transform, so the size holds for the whole pass.
    const int fftSize = transform->size;
    const int chmode = parameter.chmode.load();
    const bool trigger = channelBAsFFTTrigger.load();

    float* destination[numQueueChannels];
    for (int c = 0; c < numQueueChannels; ++c)
        destination[c] = readBlock[c].data();

    for (;;)
    {
        const auto ready = queue.getNumReady();
        if (ready <= 0)
            break;

        const auto count = juce::jmin (ready, readBlockLength);
        if (queue.readFromFifo (destination, numQueueChannels, count, true) != count)
            break;

        consumeFrames (destination, count, fftSize, chmode, trigger);
    }

    if (clearRequest.exchange (false))
    {
        const std::lock_guard<std::mutex> lock (analysisMutex);
        zeroEverything();
    }
}

void SpectrumAnalysisEngine::consumeFrames (const float* const* frames, int numFrames, int fftSize, int chmode, bool trigger)
{
    const float* triggerSource = frames[2]; // B left
    selectChannel (chmode, frames[0], frames[1], selected[0].data(), numFrames);
    selectChannel (chmode, frames[2], frames[3], selected[1].data(), numFrames);

    const int hop = fftSize / numParallel;
    int positions[maxParallel];

    // Sample by sample this is: restart at a trigger, store into every overlapping frame at its
    // position, transform a frame whose last position was written, advance. Runs between such
    // events are copied whole.
    for (int i = 0; i < numFrames;)
    {
        if (trigger && triggerSource[i] > 0.0f)
            writeIndex = 0;

        int run = numFrames - i;

        for (int j = 0; j < numParallel; ++j)
        {
            auto pos = writeIndex - j * hop;
            while (pos < 0)
                pos += fftSize;
            pos %= fftSize;
            positions[j] = pos;
            run = juce::jmin (run, fftSize - pos);
        }

        // After the size shrank the old position may lie past the new end: wrap at once.
        if (writeIndex >= fftSize)
            run = 1;

        if (trigger)
            for (int t = i + 1; t < i + run; ++t)
                if (triggerSource[t] > 0.0f)
                {
                    run = t - i;
                    break;
                }

        for (int j = 0; j < numParallel; ++j)
        {
            const auto offset = (size_t) (getBufferHead (j, 1 - halfIndex[j]) + positions[j]);
            for (int s = 0; s < 2; ++s)
                std::memcpy (sampleBuffers[s].data() + offset, selected[s].data() + i, sizeof (float) * (size_t) run);
        }

        for (int j = 0; j < numParallel; ++j)
            if (positions[j] + run == fftSize)
                completeFrame (j);

        writeIndex += run;
        if (writeIndex >= fftSize)
            writeIndex = 0;

        i += run;
    }
}

void SpectrumAnalysisEngine::completeFrame (int frame)
{
    const std::lock_guard<std::mutex> lock (analysisMutex);

    const int filled = 1 - halfIndex[frame];
    drawNextFrameOfSpectrum (frame, filled);
    halfIndex[frame] = filled;
    latestFrame = getBufferHead (frame, filled);

    // Clearing up to writtenLength clears the whole half: nothing past it was ever written.
    const auto next = (size_t) getBufferHead (frame, 1 - filled);
    for (auto& buffer : sampleBuffers)
        std::fill_n (buffer.data() + next, (size_t) writtenLength, 0.0f);

    lastTransformedSlot.store (frame);
    transformedFrames.fetch_add (1);
    newFrameAvailable.store (true);
}

void SpectrumAnalysisEngine::drawNextFrameOfSpectrum (int frame, int half)
{
    const int fftSize = transform->size;
    const int hop = fftSize / numParallel;

    // The decay per frame follows from the hop, so an old frame weighs 1/1000 after one second
    // of audio at any transform size and overlap.
    const double keep = std::pow (10.0, (-30.0 / sampleRate.load()) * hop / 10.0);
    const auto alpha = (float) (1.0 - keep);
    const bool windowed = useWindow.load();

    for (int s = 0; s < 2; ++s)
    {
        auto* data = sampleBuffers[s].data() + getBufferHead (frame, half);

        if (windowed)
            transform->window.multiplyWithWindowingTable (data, (size_t) fftSize);

        // The upper half of the bins mirrors the lower one and is never read: leave it out.
        transform->fft.performRealOnlyForwardTransform (data, true);

        // Eight bins a step (the bin count is a multiple of eight) lets the compiler vectorise.
        auto* average = averagedPower[s].data();
        const auto keepWeight = 1.0f - alpha;
        for (int k = 0; k < fftSize / 2; k += 8)
            for (int u = k; u < k + 8; ++u)
            {
                const auto re = data[2 * u];
                const auto im = data[2 * u + 1];
                average[u] = average[u] * keepWeight + (re * re + im * im) * alpha;
            }
    }
}

void SpectrumAnalysisEngine::zeroEverything()
{
    for (auto& buffer : sampleBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    for (auto& average : averagedPower)
        std::fill (average.begin(), average.end(), 0.0f);
    writtenLength = transform->size + 2;
}

//==============================================================================
void SpectrumAnalysisEngine::readSnapshot (SpectrumSnapshot& out) const
{
    const std::lock_guard<std::mutex> lock (analysisMutex);

    const int fftSize = transform->size;
    const double rate = sampleRate.load();
    const bool windowed = useWindow.load();
    const float slope = parameter.slope;

    out.fftSize = fftSize;
    out.numBins = juce::jmin (fftSize / 2, (int) out.frequency.size());
    out.sampleRate = rate;
    out.windowed = windowed;
    out.slope = slope;

    const auto density = (float) (1.0 / (rate * fftSize));
    const float windowCorrection = windowed ? 2.6666666666666665f : 1.0f;
    const auto pi = juce::MathConstants<float>::pi;
    // Before the buffers exist nothing was measured: silence, phases 0.
    const bool measured = ! averagedPower[0].empty();
    static constexpr float nothing[2] = { 0.0f, 0.0f };
    std::vector<float>* levels[2] = { &out.levelA, &out.levelB };
    std::vector<float>* phases[2] = { &out.phaseA, &out.phaseB };

    for (int k = 0; k < out.numBins; ++k)
    {
        const auto f = (float) (k * (rate / fftSize));
        const auto tilt = slope * std::log2 (juce::jmax (0.1f, f) / 1000.0f);
        // The mirrored bins were dropped, so their power is added back here (not for DC).
        const auto scale = density * (k != 0 ? 2.0f : 1.0f) * windowCorrection;
        float argument[2];

        for (int s = 0; s < 2; ++s)
        {
            const auto power = juce::jmax (measured ? averagedPower[s][(size_t) k] : 0.0f, 1e-12f) * scale;
            (*levels[s])[(size_t) k] = 10.0f * std::log10 (power) + tilt;
            const float* bin = measured ? sampleBuffers[s].data() + latestFrame + 2 * k : nothing;
            argument[s] = std::atan2 (bin[1], bin[0]);
            (*phases[s])[(size_t) k] = (float) ((double) (argument[s] / pi) * 180.0);
        }

        out.frequency[(size_t) k] = f;
        out.difference[(size_t) k] = out.levelA[(size_t) k] - out.levelB[(size_t) k];
        out.phaseDifference[(size_t) k] = (float) ((double) ((argument[0] - argument[1]) / pi) * 180.0);
    }
}
