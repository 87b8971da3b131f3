#include "LatencyEstimator.h"

#include "FloatLanes.h"
#include "RealtimeDebugLog.h"
#include "SumOfSquares.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

LatencyEstimator::LatencyEstimator (int order, bool isStaggered)
    : fftOrder (order),
      fftSize (1 << order),
      staggered (isStaggered),
      roughA (1 << order),
      roughB (4 << order),
      histogram ((size_t) (1 << order), 0),
      phaseCos ((size_t) (1 << order), 0.0),
      phaseSin ((size_t) (1 << order), 0.0),
      fft (order),
      x ((size_t) (2 << order), 0.0f),
      y ((size_t) (2 << order), 0.0f),
      halfComplexFft (order - 1),
      oddTwiddles ((size_t) (1 << (order - 1))),
      analyticSpectrum ((size_t) (1 << order))
{
    for (size_t m = 0; m < oddTwiddles.size(); ++m)
    {
        const auto angle = 2.0 * juce::MathConstants<double>::pi * (double) m / (double) fftSize;
        oddTwiddles[m] = { (float) std::cos (angle), (float) std::sin (angle) };
    }

    reset (44100.0f);
    thread->addTimeSliceClient (&dumpWriter);
}

LatencyEstimator::~LatencyEstimator()
{
    thread->removeTimeSliceClient (&dumpWriter);

    // A dump requested just before destruction is still written.
    if (dumpState.load() == dumpPending)
        writeDumpFile();
}

int LatencyEstimator::historyLengthFor (float rate) const noexcept
{
    if (! (rate > 0.0f))
        return fftSize;

    return (int) (2.0f * rate * rangeSeconds + (float) fftSize);
}

int LatencyEstimator::bypassedHistoryLengthFor (float rate) const noexcept
{
    // The fine window after a long search ends up to the longest lag (and a rough step) before
    // the newest sample and reaches a window further back.
    if (! (rate > 0.0f))
        return historyLengthFor (rate);

    return std::max (historyLengthFor (rate), (int) std::ceil (longestLagSeconds * rate) + 3 * fftSize);
}

//==============================================================================
void LatencyEstimator::reset (float newSampleRate)
{
    const auto length = historyLengthFor (newSampleRate);
    const auto lengthB = bypassedHistoryLengthFor (newSampleRate);

    if (length > (int) historyA.size() || lengthB > (int) historyB.size())
    {
        // The dump snapshot shares this storage's size: let a running write finish first.
        while (dumpState.load() == dumpPending && thread->isThreadRunning())
            juce::Thread::sleep (1);

        historyA.assign ((size_t) std::max (length, (int) historyA.size()), 0.0f);
        historyB.assign ((size_t) std::max (lengthB, (int) historyB.size()), 0.0f);
        dumpA.assign (historyA.size(), 0.0f);
        dumpB.assign (historyA.size(), 0.0f);

        modeRequests.store (0);
        applyReset (newSampleRate, length, lengthB);
        return;
    }

    requestedSampleRate.store (newSampleRate);

    // A reset supersedes a fine request queued before it.
    auto bits = modeRequests.load();
    while (! modeRequests.compare_exchange_weak (bits, (bits & ~(uint32_t) fineRequested) | resetRequested))
    {
    }
}

void LatencyEstimator::startRoughMode (float newSampleRate)
{
    modeRequests.store (0);

    const auto length = std::min (historyLengthFor (newSampleRate), (int) historyA.size());
    applyReset (newSampleRate, length, std::min (bypassedHistoryLengthFor (newSampleRate), (int) historyB.size()));

    roughInterval = (int) std::ceil ((float) length / (float) fftSize);
    interval.store (roughInterval);
    clearHistogram();

    roughA.restart (roughInterval, 0);
    roughB.restart (roughInterval, 0);
    roughHistoriesRunning = true;

    RealtimeDebugLog::post ("Sampling Interval: ", roughInterval);
}

void LatencyEstimator::swtichToFineMode (int roughLatency)
{
    requestedRoughLatency.store (roughLatency);
    modeRequests.fetch_or (fineRequested);
}

void LatencyEstimator::startLongSearch() noexcept
{
    if (! roughHistoriesRunning)
        return;

    const auto step = roughInterval;
    interval.store (step);
    fineOffset.store (0);
    samplesInMode = 0;
    const auto segmentPoints = fftSize / 2 - lagsBelowOffset (fftSize);

    // A tenth beyond the longest lag, so that a lag just beyond it is found and refused rather
    // than missed; no further than the decimated history keeps.
    const auto reach = (int64_t) std::ceil (1.1 * longestLagSeconds * sampleRate / step);
    const auto wanted = (int) std::max ((int64_t) 1, (reach + segmentPoints - 1) / segmentPoints);
    const auto kept = (roughB.getCapacity() - fftSize - 2 * lagsBelowOffset (fftSize)) / segmentPoints;
    segments = juce::jlimit (1, std::max (1, kept), wanted);

    longSearch = true;
    longFound.store (false);
    recentCount = 0;
    clearHistogram();

    // A pending rough estimate is dropped; the first sweep starts with the next block.
    stage = Stage::idle;
    samplesSinceEstimate = getEstimateHop() - (staggered ? fftSize / 2 : 0);
}

bool LatencyEstimator::getLongSearchResult (int& lag) const noexcept
{
    if (! longFound.load())
        return false;

    lag = longLag.load();
    return true;
}

void LatencyEstimator::resetCounterOnly() noexcept
{
    clearHistogram();
    total.store (0);
}

void LatencyEstimator::requestCounterReset() noexcept
{
    counterResetRequest.store (true);
}

//==============================================================================
void LatencyEstimator::applyReset (float newSampleRate, int length, int lengthB) noexcept
{
    sampleRate = newSampleRate;
    // The histories are not cleared here: positions not written since the reset read as
    // zeros (see validHistory), which keeps megabytes of clearing out of the first block
    // of a measurement.
    historyLength.store (length);
    historyLengthB.store (lengthB);
    writePosA = 0;
    writePosB = 0;
    written = 0;
    longSearch = false;
    roughHistoriesRunning = false;
    longFound.store (false);

    interval.store (1);
    fineOffset.store (0);
    clearHistogram();
    average.reset();
    total.store (0);

    // The first windows are taken once they can hold a hop of signal.
    stage = Stage::idle;
    samplesSinceEstimate = staggered ? -fftSize / 2 : 0;
    samplesInMode = 0;
}

void LatencyEstimator::applyFineMode (int roughLatency) noexcept
{
    longSearch = false;
    interval.store (1);
    fineOffset.store (roughLatency);
    clearHistogram();
    average.reset();

    // The histories stay, so the first fine windows can be taken at once; a pending estimate
    // of the previous mode would land on the wrong grid.
    stage = Stage::idle;
    samplesInMode = 0;
    samplesSinceEstimate = getEstimateHop() - (staggered ? fftSize / 2 : 0);
}

void LatencyEstimator::serveRequests() noexcept
{
    // Plain loads first: this runs every block and requests are rare.
    if (modeRequests.load (std::memory_order_relaxed) == 0 && ! counterResetRequest.load (std::memory_order_relaxed))
        return;

    const auto bits = modeRequests.exchange (0);

    if ((bits & resetRequested) != 0)
    {
        const auto rate = requestedSampleRate.load();
        applyReset (rate, std::min (historyLengthFor (rate), (int) historyA.size()),
                    std::min (bypassedHistoryLengthFor (rate), (int) historyB.size()));
    }

    if ((bits & fineRequested) != 0)
        applyFineMode (requestedRoughLatency.load());

    if (counterResetRequest.exchange (false))
        resetCounterOnly();
}

void LatencyEstimator::clearHistogram() noexcept
{
    std::fill (histogram.begin(), histogram.end(), (uint64_t) 0);
    std::fill (phaseCos.begin(), phaseCos.end(), 0.0);
    std::fill (phaseSin.begin(), phaseSin.end(), 0.0);
    mostLikelyLatency.store (0);
    mostLikelyIndex = gridIndexOf (0);
    estimateCount.store (0);
    outOfRangeCount.store (0);
    mostLikelyCount.store (0);
    phaseDegrees.store (0.0f);
}

float LatencyEstimator::getConfidence() const noexcept
{
    // Read on other threads while add() runs: a torn pair is at worst one estimate off.
    const auto count = estimateCount.load (std::memory_order_relaxed);
    const auto agreeing = mostLikelyCount.load (std::memory_order_relaxed);
    return count > 0 ? juce::jlimit (0.0f, 1.0f, (float) agreeing / (float) count) : 0.0f;
}

float LatencyEstimator::getNeighbourhoodConfidence() const noexcept
{
    // Read by the audio thread that feeds the estimator.
    const auto count = estimateCount.load (std::memory_order_relaxed);
    if (count <= 0 || mostLikelyIndex < 0)
        return 0.0f;

    uint64_t near = 0;
    for (auto k = std::max (0, mostLikelyIndex - 1); k <= std::min (fftSize / 2, mostLikelyIndex + 1); ++k)
        near += histogram[(size_t) k];

    return juce::jlimit (0.0f, 1.0f, (float) near / (float) count);
}

int LatencyEstimator::getLargestLag() const noexcept
{
    const auto step = (int64_t) interval.load();
    const auto base = (int64_t) fineOffset.load();
    const auto largest = step * (fftSize / 2 - lagsBelowOffset (fftSize)) + base;
    return (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(), (int64_t) std::numeric_limits<int>::max(), largest);
}

int LatencyEstimator::gridIndexOf (int64_t value) const noexcept
{
    const auto step = (int64_t) interval.load();
    const auto distance = value - (int64_t) fineOffset.load();

    if (distance % step != 0)
        return -1;

    const auto k = distance / step + lagsBelowOffset (fftSize);

    if (k < 0 || k > fftSize / 2)
        return -1;

    return (int) k;
}

//==============================================================================

std::pair<int, int> LatencyEstimator::add (const float* processed, const float* bypassed, int numSamples) noexcept
{
    return add (processed, bypassed, numSamples, numSamples > 0 && processed != nullptr ? sumOfSquares (processed, numSamples) : 0.0f);
}

std::pair<int, int> LatencyEstimator::add (const float* processed, const float* bypassed, int numSamples,
                                           float processedSumOfSquares) noexcept
{
    serveRequests();

    if (numSamples > 0 && processed != nullptr && bypassed != nullptr)
    {
        const auto e = processedSumOfSquares + sumOfSquares (bypassed, numSamples);
        const auto level = (float) std::sqrt ((double) e / (2.0 * numSamples));

        if (level > thres)
        {
            total.store (total.load (std::memory_order_relaxed) + numSamples, std::memory_order_relaxed);
            appendToHistories (processed, bypassed, numSamples);
            advanceEstimate (numSamples);
        }
    }

    return { mostLikelyLatency.load(), (int) std::round (average.get()) };
}

void LatencyEstimator::appendToHistories (const float* processed, const float* bypassed, int numSamples) noexcept
{
    const auto append = [numSamples] (std::vector<float>& history, int length, int& writePos, const float* samples)
    {
        for (int done = 0; done < numSamples;)
        {
            const auto run = std::min (numSamples - done, length - writePos);
            std::memcpy (history.data() + writePos, samples + done, sizeof (float) * (size_t) run);
            writePos = (writePos + run) % length;
            done += run;
        }
    };

    append (historyA, historyLength.load(), writePosA, processed);
    append (historyB, historyLengthB.load(), writePosB, bypassed);

    written += numSamples;

    if (roughHistoriesRunning)
    {
        roughA.push (processed, numSamples);
        roughB.push (bypassed, numSamples);
    }
}

int LatencyEstimator::getEstimateHop() const noexcept
{
    // A measurement decides on few seconds of signal and takes every window; once a fine or
    // plain histogram holds a second of estimates, every other window tracks well enough.
    const auto measuring = interval.load (std::memory_order_relaxed) > 1 || samplesInMode < (int64_t) sampleRate;
    return measuring ? fftSize : 2 * fftSize;
}

void LatencyEstimator::advanceEstimate (int numSamples) noexcept
{
    samplesInMode += numSamples;
    const auto hop = getEstimateHop();
    samplesSinceEstimate += numSamples;

    if (stage == Stage::idle && samplesSinceEstimate >= hop)
    {
        // At most one estimate per block: a block longer than a hop still counts once.
        samplesSinceEstimate = (samplesSinceEstimate - hop) % hop;
        stage = Stage::windows;
    }

    // Short blocks take one stage each and still finish an estimate well within its hop; a
    // sweep of the long search takes as many stages per block as finish it within its hop.
    const auto spread = (int64_t) numSamples * 5 <= hop;
    const auto perBlock = longSearch ? (int) std::max ((int64_t) 1, ((int64_t) stagesPerSweep() * numSamples + hop - 1) / hop)
                                     : spread ? 1 : std::numeric_limits<int>::max();

    for (int done = 0; stage != Stage::idle && done < perBlock; ++done)
        runStage();
}

void LatencyEstimator::runStage() noexcept
{
    switch (stage)
    {
        case Stage::windows:
            takeWindows();
            fft.performRealOnlyForwardTransform (x.data(), true);
            stage = longSearch ? Stage::segmentWindow : Stage::secondTransform;
            break;

        case Stage::segmentWindow:
        {
            // Segment k of the sweep: B's window ends k segments before A's newest point.
            const auto segmentPoints = fftSize / 2 - lagsBelowOffset (fftSize);
            roughB.copyWindow (sweepNewest - (int64_t) segment * segmentPoints, fftSize, y.data());
            windowBase = (int64_t) segment * segmentPoints * windowStep;
            fft.performRealOnlyForwardTransform (y.data(), true);
            stage = Stage::correlation;
            break;
        }

        case Stage::segmentPeak:
            findSegmentPeak();
            if (++segment < segments)
            {
                stage = Stage::segmentWindow;
            }
            else
            {
                finishSweep();
                stage = Stage::idle;
            }
            break;

        case Stage::secondTransform:
            fft.performRealOnlyForwardTransform (y.data(), true);
            stage = Stage::correlation;
            break;

        case Stage::correlation:
            correlate();
            stage = Stage::correlationOdd;
            break;

        case Stage::correlationOdd:
            correlateOdd();
            stage = longSearch ? Stage::segmentPeak : Stage::peak;
            break;

        case Stage::peak:
            findPeakAndCount();
            stage = Stage::idle;
            break;

        case Stage::idle:
            break;
    }
}

void LatencyEstimator::takeWindows() noexcept
{
    // x: the newest half window of A (zeros after it); y: a whole window of B that ends
    // `lead` before A's. A lag D then peaks at k = D - lead - N/2 (as I x k in rough mode),
    // k in [-N/2, 0], without wrapping. A negative lead moves A's window back instead.
    const auto n = fftSize;
    const auto below = lagsBelowOffset (n);
    windowStep = interval.load();
    windowBase = (int64_t) fineOffset.load();
    // The transform reads N samples; the bins it writes fill the rest of x.
    std::fill (x.begin() + n / 2, x.begin() + n, 0.0f);

    if (windowStep > 1)
    {
        // Both decimated histories group samples alike; B ends on A's newest point and A's
        // window ends `below` points earlier.
        const auto newest = written / windowStep;
        roughA.copyWindow (newest - below, n / 2, x.data());

        if (longSearch)
        {
            // B's windows follow, one per segment.
            sweepNewest = newest;
            segment = 0;
            sweepBestRatio = 0.0f;
            return;
        }

        roughB.copyWindow (newest, n, y.data());
        return;
    }

    const auto lead = windowBase - below;
    const auto backA = std::max ((int64_t) 0, -lead);
    const auto backB = backA + lead;

    // Any fineOffset, however large or negative, lands inside the history.
    const auto newestBefore = [] (int writePos, int64_t back, int64_t length)
    { return (int) ((((int64_t) writePos - 1 - back) % length + length) % length); };

    const auto length = historyLength.load(), lengthB = historyLengthB.load();
    copyNewest (historyA, length, newestBefore (writePosA, backA, length), n / 2, x.data());
    copyNewest (historyB, lengthB, newestBefore (writePosB, backB, lengthB), n, y.data());
}

int LatencyEstimator::validHistory (int length) const noexcept
{
    return written < (int64_t) length ? (int) written : length;
}

void LatencyEstimator::copyHistory (const std::vector<float>& history, int length, int start, int count, float* out) const noexcept
{
    const auto valid = juce::jlimit (0, count, validHistory (length) - start);
    std::copy_n (history.data() + start, valid, out);
    std::fill_n (out + valid, count - valid, 0.0f);
}

void LatencyEstimator::copyNewest (const std::vector<float>& history, int length, int newest, int count, float* out) const noexcept
{
    // The `count` samples up to and including `newest`, oldest first: at most two runs.
    const auto oldest = newest - (count - 1);

    if (oldest >= 0)
    {
        copyHistory (history, length, oldest, count, out);
        return;
    }

    const auto tail = std::min (-oldest, length);
    copyHistory (history, length, length - tail, tail, out);
    copyHistory (history, length, 0, count - tail, out + tail);
}

void LatencyEstimator::correlate() noexcept
{
    // The analytic correlation r + i H(r) is the inverse transform of the cross spectrum
    // Z = X conj(Y) with the negative frequencies removed and the positive ones doubled.
    // Z is zero above N / 2, so lag 2j is half the inverse of Z[0 .. N/2 - 1] of size N / 2
    // at j, lag 2j + 1 half that of Z[m] exp (2 pi i m / N), and Z[N / 2] adds (-1)^lag / N.
    // Written out in real arithmetic: the library's complex products check for NaN on every
    // multiplication.
    const auto n = fftSize;
    const auto half = n / 2;
    auto* even = reinterpret_cast<float*> (analyticSpectrum.data());
    auto* odd = even + 2 * half;
    const auto* w = reinterpret_cast<const float*> (oddTwiddles.data());

    const auto spectrum = [this] (int m, float weight, float& real, float& imag)
    {
        const auto xr = x[(size_t) (2 * m)], xi = x[(size_t) (2 * m + 1)];
        const auto yr = y[(size_t) (2 * m)], yi = y[(size_t) (2 * m + 1)];
        real = weight * (xr * yr + xi * yi);
        imag = weight * (xi * yr - xr * yi);
    };

    for (int m = 0; m < half; ++m)
    {
        float real, imag;
        spectrum (m, m == 0 ? 1.0f : 2.0f, real, imag);
        even[2 * m] = real;
        even[2 * m + 1] = imag;
        odd[2 * m] = real * w[2 * m] - imag * w[2 * m + 1];
        odd[2 * m + 1] = real * w[2 * m + 1] + imag * w[2 * m];
    }

    float nyquistReal, nyquistImag;
    spectrum (half, 1.0f, nyquistReal, nyquistImag);
    nyquistTerm = { nyquistReal / (float) n, nyquistImag / (float) n };

    // Y's spectrum is used up: the inverse transform's halves go there.
    halfComplexFft.perform (analyticSpectrum.data(), correlationHalves(), true);
}

void LatencyEstimator::correlateOdd() noexcept
{
    const auto half = fftSize / 2;
    halfComplexFft.perform (analyticSpectrum.data() + half, correlationHalves() + half, true);

    // The envelope (squared) of every lag, for the peak search, where the spent spectrum was.
    auto* envelope = envelopes();
    const auto* even = y.data();
    const auto* odd = even + 2 * half;
    const auto nyquistReal = nyquistTerm.real(), nyquistImag = nyquistTerm.imag();

    for (int j = 0; j < half; ++j)
    {
        const auto evenReal = 0.5f * even[2 * j] + nyquistReal, evenImag = 0.5f * even[2 * j + 1] + nyquistImag;
        const auto oddReal = 0.5f * odd[2 * j] - nyquistReal, oddImag = 0.5f * odd[2 * j + 1] - nyquistImag;
        envelope[2 * j] = evenReal * evenReal + evenImag * evenImag;
        envelope[2 * j + 1] = oddReal * oddReal + oddImag * oddImag;
    }
}

juce::dsp::Complex<float> LatencyEstimator::correlationAt (int lag) const noexcept
{
    // Lag 2j is half the even transform at j plus the Nyquist term, lag 2j + 1 half the odd one
    // minus it (see correlate()).
    const auto half = fftSize / 2;
    const auto* halves = reinterpret_cast<const juce::dsp::Complex<float>*> (y.data());
    return lag % 2 == 0 ? 0.5f * halves[lag / 2] + nyquistTerm : 0.5f * halves[half + lag / 2] - nyquistTerm;
}

void LatencyEstimator::findPeakAndCount() noexcept
{
    const auto n = fftSize;

    // The first lag with the largest envelope, when it exceeds the smallest normal float.
    // Windows without a common signal (one still empty) say nothing: no estimate, rather
    // than a made-up lag that would count for the histogram.
    const auto peak = firstLargest (envelopes(), n, std::numeric_limits<float>::min());
    if (peak < 0)
        return;

    estimateCount.store (estimateCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    // Lags 1 to N/2 - 1 are where a half window that is only partly inside the other lands.
    if (peak > 0 && peak < n / 2)
    {
        outOfRangeCount.store (outOfRangeCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return;
    }

    const auto index = (peak == 0 ? n : peak) - n / 2;
    const auto value = (int64_t) windowStep * (index - lagsBelowOffset (n)) + windowBase;
    const auto v = (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(), (int64_t) std::numeric_limits<int>::max(), value);

    average.add ((double) v);
    ++histogram[(size_t) index];

    const auto phasor = correlationAt (peak);
    const auto magnitude = std::abs (phasor);
    if (magnitude > 0.0f)
    {
        phaseCos[(size_t) index] += (double) (phasor.real() / magnitude);
        phaseSin[(size_t) index] += (double) (phasor.imag() / magnitude);
    }

    const auto countOfMostLikely = mostLikelyIndex >= 0 ? histogram[(size_t) mostLikelyIndex] : (uint64_t) 0;

    if (histogram[(size_t) index] > countOfMostLikely)
    {
        mostLikelyLatency.store (v);
        mostLikelyIndex = index;
    }

    if (index == mostLikelyIndex)
    {
        mostLikelyCount.store ((int) histogram[(size_t) index], std::memory_order_relaxed);
        const auto degrees = std::atan2 (phaseSin[(size_t) index], phaseCos[(size_t) index]) * 180.0 / juce::MathConstants<double>::pi;
        phaseDegrees.store ((float) degrees, std::memory_order_relaxed);
    }
}

void LatencyEstimator::findSegmentPeak() noexcept
{
    const auto n = fftSize;
    float best = std::numeric_limits<float>::min();
    double sum = 0.0;
    int peak = 0;

    for (int lag = 0; lag < n; ++lag)
    {
        const auto value = envelopes()[lag];
        sum += (double) value;

        if (value > best)
        {
            best = value;
            peak = lag;
        }
    }

    // Empty windows and peaks that the next segment covers without wrapping say nothing here.
    if (! (best > std::numeric_limits<float>::min()) || (peak > 0 && peak < n / 2))
        return;

    // Segments differ in level (programme before the burst, silence before the measurement):
    // the peak that stands out most above its own segment's mean wins.
    const auto ratio = (float) ((double) best * n / sum);
    if (ratio <= sweepBestRatio)
        return;

    const auto index = (peak == 0 ? n : peak) - n / 2;
    const auto value = (int64_t) windowStep * (index - lagsBelowOffset (n)) + windowBase;
    sweepBestRatio = ratio;
    sweepBestLag = (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(), (int64_t) std::numeric_limits<int>::max(), value);
}

void LatencyEstimator::finishSweep() noexcept
{
    if (! (sweepBestRatio > 0.0f))
        return;

    estimateCount.store (estimateCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    // Successive sweeps share most of their windows, so a chance peak can repeat for a while:
    // only a peak far above its segment's mean counts. Noise delayed through a chain stands
    // some thousand times above it, the highest of unrelated windows a few ten times.
    constexpr float standsOut = 100.0f;
    if (sweepBestRatio < standsOut)
        return;

    recentLags[recentCount % recentSweeps] = sweepBestLag;
    ++recentCount;

    // Sweeps on unrelated signals land anywhere among thousands of lags; a few that agree to
    // within a rough step have found the lag.
    int agreeing = 0;
    for (int i = 0; i < std::min (recentCount, recentSweeps); ++i)
        if (std::abs (recentLags[i] - sweepBestLag) <= windowStep)
            ++agreeing;

    if (agreeing >= agreeingSweeps && ! longFound.load())
    {
        longLag.store (sweepBestLag);
        mostLikelyLatency.store (sweepBestLag);
        mostLikelyCount.store (agreeing, std::memory_order_relaxed);
        longFound.store (true);
    }
}

//==============================================================================
void LatencyEstimator::dump() noexcept
{
    if (dumpState.load() != dumpIdle)
        return;

    // As many of B's as of A's: the start of its longer storage.
    dumpLength = historyLength.load();
    copyHistory (historyA, dumpLength, 0, dumpLength, dumpA.data());
    copyHistory (historyB, historyLengthB.load(), 0, dumpLength, dumpB.data());
    dumpState.store (dumpPending);
}

void LatencyEstimator::writeDumpFile()
{
    if (auto* file = std::fopen ("dump.csv", "w"))
    {
        for (int j = 0; j < dumpLength; ++j)
            std::fprintf (file, "%e\t%e\n", (double) dumpA[(size_t) j], (double) dumpB[(size_t) j]);

        std::fclose (file);
    }

    dumpState.store (dumpIdle);
    finishedDumps.fetch_add (1);
}

int LatencyEstimator::DumpWriter::useTimeSlice()
{
    if (owner.dumpState.load() == dumpPending)
        owner.writeDumpFile();

    return 50;
}
