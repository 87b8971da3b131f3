#include "PluginProcessor.h"

#include "Measurement/RealtimeDebugLog.h"
#include "OutputStage.h"

// The post instance's audio path: requests, the bypassed signal, the latency measurement,
// alignment, gains, analyzer feeds and the output.

namespace
{
// The audio thread only queues its debug lines; another thread prints them.
void debugLine (const char* text)
{
    RealtimeDebugLog::post (text);
}
} // namespace

void TavlinAudioProcessor::processPostBlock (juce::AudioBuffer<float>& buffer, int group, int hostFramesLeft, float inputSumOfSquares)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (takeRequest (connectedRequest))
    {
        latencyEstimator.swtichToFineMode (parameters.usedRoughLatencyOffset);
        latencyEstimatorRight.swtichToFineMode (parameters.usedRoughLatencyOffset);
        applyUsedLatencies();
    }

    if (takeRequest (applyUsedLatencyRequest))
        applyUsedLatencies();

    // What the "Latency Correction" button raises, in its order.
    if (group >= 0 && takeRequest (restoredMeasurementRequest))
    {
        flushExchangeRequest.store (true);
        genericSignalling[group].fetch_or (SignalMeasureBurst);
        startMeasurementRequest.store (true);
    }

    // The bypassed signal: exactly one block from the pre instance, or silence. Without a slot
    // the post instance has no partner: silence, and the FIFO stays untouched.
    bypassedBlock.clear (0, numSamples);
    auto* bypassedL = bypassedBlock.getWritePointer (0);
    auto* bypassedR = bypassedBlock.getWritePointer (1);
    float* const destination[2] = { bypassedL, bypassedR };
    if (group >= 0)
        readExchange (group, destination, numChannels, numSamples, hostFramesLeft);
    else
        flushExchangeRequest.store (false);

    if (takeRequest (startMeasurementRequest))
    {
        latencyEstimator.startRoughMode ((float) currentSampleRate);
        latencyEstimatorRight.startRoughMode ((float) currentSampleRate);
        measurementCountdown.store ((int) (4.0 * currentSampleRate), std::memory_order_relaxed);
        measurementElapsed = 0;
        measurementPhase = {};
        measurementPhase.roughSeen = measurementPhase.fineSeen = measurementPhase.finished = false;
    }

    runLatencyMeasurement (buffer, inputSumOfSquares, bypassedL, bypassedR, numChannels, numSamples, group);

    if (takeRequest (dumpRequest))
        latencyEstimator.dump();

    // Align the bypassed signal with the processed one, each channel by its own latency.
    float* const aligned[2] = { delayedBypassed.getWritePointer (0), delayedBypassed.getWritePointer (1) };
    const float* const unaligned[2] = { bypassedL, bypassedR };
    delayLine.process (unaligned, aligned, numSamples);

    // Levels are compared on the aligned signals: before the delay line, programme that is not
    // steady would compare different moments of the two signals.
    updateGainMatch (buffer, aligned[0], numChannels > 1 ? aligned[1] : aligned[0], numSamples);

    const auto passGain = parameters.phaseInvert ? -parameters.passGain.load() : parameters.passGain.load();
    const auto bypassGain = parameters.bypassGain.load();
    // The null meter runs while a window shows it; a reading that starts or ends leaves no
    // figure from before.
    const auto nullDepthShown = nullDepthReaders.load (std::memory_order_relaxed) > 0;
    if (nullDepthShown != nullDepthRunning)
        nullDepth.restart();
    if (nullDepthShown)
        nullDepth.add (buffer.getArrayOfReadPointers(), aligned, numChannels, numSamples, passGain, bypassGain);
    nullDepthRunning = nullDepthShown;

    juce::AudioBuffer<float> bypassed (delayedBypassed.getArrayOfWritePointers(), numChannels, numSamples);
    bypassed.applyGain (bypassGain);
    buffer.applyGain (0, numSamples, passGain);

    feedAnalyzers (buffer, bypassed, numSamples);

    const int channelMode = parameters.outChannelMode; // one view for both signals of a block
    OutputStage::applyChannelView (buffer, channelMode, numChannels, numSamples);
    OutputStage::applyChannelView (bypassed, channelMode, numChannels, numSamples);

    const auto silence = parameters.muteOut || parameters.analysisMode == AnalysisFrequencyResponse;
    OutputStage::formOutput (buffer, bypassed, parameters.outMixMode, parameters.bypassIngredients,
                             silence, numChannels, numSamples);
}

void TavlinAudioProcessor::readExchange (int group, float* const* destination, int numChannels,
                                         int numSamples, int hostFramesLeft)
{
    auto& fifo = globalBuffer[group].get();

    // A host block longer than the FIFO lost its start before the first read: no piece of it
    // can be aligned. Silence, as when nothing is there, and a count the window and tools show.
    if (hostFramesLeft > fifo.getCapacity() - 1 && ! inOverrunBlock)
    {
        inOverrunBlock = true;
        exchangeOverruns.fetch_add (1, std::memory_order_relaxed);
        debugLine ("Host block longer than the exchange FIFO: bypassed signal silenced");
    }

    if (inOverrunBlock)
    {
        flushExchangeRequest.store (false);
        fifo.readFromFifo (nullptr, numChannels, -1, true);
        inOverrunBlock = hostFramesLeft > numSamples;
        return;
    }

    const auto ready = fifo.getNumReady();

    // A flush drops the backlog but keeps the frames of the block being processed: clearing
    // those too would leave a hole in the bypassed signal one latency later.
    const auto drop = takeRequest (flushExchangeRequest) ? juce::jmax (0, ready - hostFramesLeft)
                                                          : staleFrameGuard.framesToDrop (ready, hostFramesLeft);
    if (drop > 0)
    {
        // The newest of the dropped frames are still the delay line's history: the aligned
        // signal of the next latency's worth of samples comes from them.
        const auto history = juce::jmin (drop, delayLine.getLongestDelay());
        fifo.readFromFifo (nullptr, numChannels, drop - history, true);
        feedDelayHistory (fifo, numChannels, history);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (destination[ch], numSamples);
    }

    fifo.readFromFifo (destination, numChannels, numSamples, true);
    staleFrameGuard.afterRead (fifo.getNumReady(), hostFramesLeft - numSamples);
}

void TavlinAudioProcessor::feedDelayHistory (LockFreeQueue<float>& fifo, int numChannels, int numFrames)
{
    float* const pieces[2] = { bypassedBlock.getWritePointer (0), bypassedBlock.getWritePointer (1) };
    float* const discarded[2] = { delayedBypassed.getWritePointer (0), delayedBypassed.getWritePointer (1) };

    for (int done = 0; done < numFrames;)
    {
        const auto length = juce::jmin (maxChunkSamples, numFrames - done);
        bypassedBlock.clear (0, length);
        if (fifo.readFromFifo (pieces, numChannels, length, true) == 0)
            return;

        delayLine.process (pieces, discarded, length);
        done += length;
    }
}

void TavlinAudioProcessor::runLatencyMeasurement (const juce::AudioBuffer<float>& processed, float processedSumOfSquaresLeft,
                                                  const float* bypassedL, const float* bypassedR, int numChannels, int numSamples,
                                                  int group)
{
    const auto sampleRate = currentSampleRate;
    const auto countdown = measurementCountdown.load (std::memory_order_relaxed);
    const auto stereo = numChannels > 1;
    LatencyEstimator* estimators[2] = { &latencyEstimator, &latencyEstimatorRight };
    const auto numEstimators = stereo ? 2 : 1;

    // During a measurement the right channel follows the left one's modes; the left one alone
    // sets the latest readouts, as on a mono layout.
    const auto addBoth = [&]
    {
        if (stereo)
            latencyEstimatorRight.add (processed.getReadPointer (1), bypassedR, numSamples);
        return latencyEstimator.add (processed.getReadPointer (0), bypassedL, numSamples, processedSumOfSquaresLeft);
    };

    const auto signalBurst = [group] (uint32_t signal)
    {
        if (group >= 0)
            genericSignalling[group].fetch_or (signal);
    };

    // The pre plays its burst on when a channel is not sure of its result.
    const auto extendBurstUnlessSure = [&] (float (LatencyEstimator::*confidence)() const noexcept)
    {
        for (int e = 0; e < numEstimators; ++e)
            if ((estimators[e]->*confidence)() < minimumConfidence)
                measurementPhase.burstExtended = true;

        if (measurementPhase.burstExtended)
            signalBurst (SignalMeasureBurstLonger);
    };

    if (countdown > 0)
    {
        const auto elapsed = measurementElapsed;
        auto remaining = countdown - numSamples;

        if (elapsed < 1.0 * sampleRate)
        {
            debugLine ("Ignorance");
        }
        else
        {
            const auto [mostLikely, average] = addBoth();
            latestMostLikelyLatency.store (mostLikely, std::memory_order_relaxed);
            latestAverageLatency.store (average, std::memory_order_relaxed);

            if (measurementPhase.longSearch)
            {
                debugLine ("Long");
                if (followLongSearches (elapsed, numEstimators))
                {
                    remaining = 0;
                    signalBurst (SignalMeasureBurstEnd);
                }
            }
            else if (elapsed >= 3.0 * sampleRate)
            {
                debugLine ("Fine");

                if (! measurementPhase.fineSeen)
                {
                    // A rough result that is not sure may mean a latency beyond the rough range:
                    // the burst goes on, in case a long search has to follow the fine mode.
                    extendBurstUnlessSure (&LatencyEstimator::getNeighbourhoodConfidence);

                    latencyEstimator.swtichToFineMode (mostLikely);
                    latencyEstimatorRight.swtichToFineMode (latencyEstimatorRight.getMostLikelyLatency());
                    measurementPhase.fineSeen = true;
                    parameters.usedRoughLatencyOffset = mostLikely;
                }
                else if (! measurementPhase.burstExtended && elapsed >= 3.5 * sampleRate)
                {
                    // A sure rough result can still be wrong: a chain's start-up transient
                    // crossing the rough windows matches the burst by chance at one lag for
                    // as long as it stays in them. When half the fine second does not confirm
                    // it, the burst goes on too.
                    extendBurstUnlessSure (&LatencyEstimator::getConfidence);
                }
            }
            else
            {
                debugLine ("Rough");
                measurementPhase.roughSeen = true;
            }
        }

        measurementElapsed += numSamples;

        // The fine second is over: a channel that found nothing searches the long range while
        // the longer burst plays.
        if (remaining <= 0 && measurementPhase.burstExtended && ! measurementPhase.longSearch)
        {
            for (int e = 0; e < numEstimators; ++e)
            {
                auto& search = measurementPhase.channels[e];
                search = {};
                if (estimators[e]->getConfidence() < minimumConfidence)
                {
                    estimators[e]->startLongSearch();
                    search.searching = true;
                    measurementPhase.longSearch = true;
                }
            }

            if (measurementPhase.longSearch)
                remaining = (int) (longMeasurementSeconds * sampleRate - (double) measurementElapsed);
            else
                signalBurst (SignalMeasureBurstEnd);
        }

        measurementCountdown.store (remaining, std::memory_order_relaxed);
        return;
    }

    // Between measurements only the left channel tracks: the right one's result is taken when
    // a measurement ends, and tracking it too would double the idle cost.
    const auto [mostLikely, average] = latencyEstimator.add (processed.getReadPointer (0), bypassedL, numSamples, processedSumOfSquaresLeft);
    latestAverageLatency.store (average, std::memory_order_relaxed);

    if (latencyEstimator.getTotal() >= 1.0 * sampleRate)
        latestMostLikelyLatency.store (mostLikely, std::memory_order_relaxed);

    if (! measurementPhase.finished)
    {
        debugLine ("Finish");
        measurementPhase.finished = true;
        latencyEstimator.stopRoughHistories();
        latencyEstimatorRight.stopRoughHistories();
        finishLatencyMeasurement (mostLikely, stereo);
    }
    else if (latencyEstimator.getTotal() > 4.0 * sampleRate)
    {
        latencyEstimator.resetCounterOnly();
        latencyEstimatorRight.resetCounterOnly();
    }
}

bool TavlinAudioProcessor::followLongSearches (int64_t elapsed, int numEstimators)
{
    LatencyEstimator* estimators[2] = { &latencyEstimator, &latencyEstimatorRight };
    const auto sampleRate = currentSampleRate;
    bool allDone = true;

    for (int e = 0; e < numEstimators; ++e)
    {
        auto& search = measurementPhase.channels[e];
        auto& estimator = *estimators[e];
        int coarse = 0;

        if (search.searching && estimator.getLongSearchResult (coarse))
        {
            search.searching = false;

            // Found beyond what the delay line applies (it searches a little further so as to
            // say so): refused, not refined.
            if (coarse - estimator.getInterval() > maxAppliedLatency (sampleRate))
            {
                search.beyondRange = true;
            }
            else
            {
                // The coarse lag may lie a rough step either side of the true one; the fine
                // mode searches little below its offset.
                estimator.swtichToFineMode (coarse - estimator.getInterval());
                search.fineSince = elapsed;
                search.refining = true;
                if (e == 0)
                    parameters.usedRoughLatencyOffset = coarse;
            }
        }

        if (search.refining && elapsed - search.fineSince >= (int64_t) sampleRate)
            search.refining = false;

        // Nothing found in time: the measurement ends without a number for this channel.
        if (search.searching && elapsed >= (longMeasurementSeconds - 1.0) * sampleRate)
            search.searching = false;

        allDone = allDone && ! search.searching && ! search.refining;
    }

    return allDone;
}

void TavlinAudioProcessor::finishLatencyMeasurement (int mostLikelyLeft, bool stereo)
{
    LatencyResult result;
    result.stereo = stereo ? 1 : 0;
    result.left = mostLikelyLeft;
    result.confidenceLeft = latencyEstimator.getConfidence();
    result.phaseLeft = latencyEstimator.getPhaseDegrees();
    result.right = stereo ? latencyEstimatorRight.getMostLikelyLatency() : mostLikelyLeft;
    result.confidenceRight = stereo ? latencyEstimatorRight.getConfidence() : result.confidenceLeft;
    result.phaseRight = stereo ? latencyEstimatorRight.getPhaseDegrees() : result.phaseLeft;

    // A lag beyond what the delay line applies is refused on either channel.
    const auto limit = maxAppliedLatency (currentSampleRate);
    const auto beyond = [&] (int channel, int lag, float confidence)
    { return measurementPhase.channels[channel].beyondRange || (confidence >= minimumConfidence && lag > limit); };
    const auto beyondRange = beyond (0, result.left, result.confidenceLeft) || (stereo && beyond (1, result.right, result.confidenceRight));

    if (beyondRange)
    {
        result.outcome = LatencyResult::outOfRange;
    }
    else if (result.confidenceLeft >= minimumConfidence)
    {
        result.outcome = LatencyResult::measured;
        parameters.usedLatency = mostLikelyLeft;
        // A right channel without a confident number of its own follows the left one.
        parameters.usedLatencyRight = stereo && result.confidenceRight >= minimumConfidence ? result.right : mostLikelyLeft;
        applyUsedLatencies();
    }
    else
    {
        // No number rather than a wrong one: the latency in use stays as it was.
        const auto agreeing = result.confidenceLeft * (float) latencyEstimator.getEstimateCount();
        result.outcome = (float) latencyEstimator.getOutOfRangeCount() > agreeing ? LatencyResult::outOfRange
                                                                                 : LatencyResult::noCorrelation;
    }

    latencyResult.publish (result);
}

void TavlinAudioProcessor::applyUsedLatencies()
{
    const int delays[2] = { delayForLatency (parameters.usedLatency), delayForLatency (parameters.usedLatencyRight) };
    delayLine.setDelays (delays);
}

void TavlinAudioProcessor::feedAnalyzers (const juce::AudioBuffer<float>& processed,
                                          const juce::AudioBuffer<float>& bypassed, int numSamples)
{
    const auto stereo = processed.getNumChannels() > 1 && bypassed.getNumChannels() > 1;
    const float* channels[4] = {
        processed.getReadPointer (0),
        stereo ? processed.getReadPointer (1) : silentChannel.data(),
        bypassed.getReadPointer (0),
        stereo ? bypassed.getReadPointer (1) : silentChannel.data(),
    };

    // A display that is not reading lets its queue fill; then whole blocks are dropped.
    spectrumQueue.addToFifo (channels, 4, numSamples, false);
    scopeQueue.addToFifo (channels, 4, numSamples, false);
}
