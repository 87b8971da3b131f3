#pragma once

#include "Exchange/Connection.h"
#include "Exchange/ExchangeQueue.h"
#include "Core/DelayLine.h"
#include "Core/LatencyResult.h"
#include "Core/NullDepthMeter.h"
#include "Core/ProcessLog.h"
#include "Exchange/LockFreeQueue.h"
#include "Exchange/SeqLockedRecord.h"
#include "Exchange/StaleFrameGuard.h"
#include "Measurement/ChirpGenerator.h"
#include "Measurement/LatencyEstimator.h"
#include "Measurement/SignalGenerator.h"
#include "Parameters/VandrelParameterForSerialization.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** Signal bits a post instance stores for the pre instance of its group. */
enum GroupSignal : uint32_t
{
    SignalInputSwitch = 0x2,
    SignalSharedParam = 0x200,
    SignalMeasureBurst = 0x400,
    // From the post's audio thread, while it measures: play the burst longer (a latency
    // beyond the rough range may need a long search), and end it (the measurement is done).
    SignalMeasureBurstLonger = 0x800,
    SignalMeasureBurstEnd = 0x1000
};

/** One instance of the plug-in, pre or post by its `isPre` setting.

    Threads: construction, destruction, prepareToPlay, state save and restore, createEditor and
    the connection callbacks run on the message thread; processBlock on the host's audio thread.
    The editor asks for work on the audio thread through the atomic request flags, each served
    once by the next post block. */
class TavlinAudioProcessor : public juce::AudioProcessor,
                             public ConnectionStatusListener,
                             private juce::AsyncUpdater
{
public:
    static constexpr int numGroups = Connection::numGroups;
    /** The exchange FIFOs start this large and grow to fit the longest block a host announces. */
    static constexpr int exchangeCapacity = 44100;
    static constexpr int analyzerQueueCapacity = 44100;
    /** Host blocks longer than this are processed in pieces of this size. */
    static constexpr int maxChunkSamples = 4096;
    /** The applied latency never exceeds this many seconds (a restored or typed value may). */
    static constexpr double maxLatencySeconds = 10.0;
    static_assert (maxLatencySeconds == (double) LatencyEstimator::longestLagSeconds, "a measurement reaches what is applied");
    /** The longest a measurement takes: a long search ends by this much minus the fine second. */
    static constexpr double longMeasurementSeconds = maxLatencySeconds + 3.5;
    /** How long the pre instance plays its burst on after SignalMeasureBurstLonger. */
    static constexpr double burstExtensionSeconds = longMeasurementSeconds - 2.5;

    // The exchange area shared by every instance in the process, by group.
    static ExchangeQueue globalBuffer[numGroups];
    static std::atomic<uint32_t> genericSignalling[numGroups];
    static std::atomic<int32_t> intSignalling[numGroups];
    static SeqLockedRecord<VandrelParameterSharedBetweenBeforeAndAfter> sharedParam[numGroups];

    TavlinAudioProcessor();
    ~TavlinAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** Audio thread, while the host bypasses the instance: the output is the input, but both
        roles keep the group's exchange flowing (the pre publishes what it passes on, the post
        reads and aligns as usual), so that the pair is aligned again in the first block after
        bypass. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void onConnectionStatusChanged (Connection::State state) override;
    /** Message thread: tells the parameters' listeners (an open window) of a restored state. */
    void handleAsyncUpdate() override;

    /** Message thread: publishes a shared record to this instance's group and signals it.
        Only the holder of the group's post slot speaks to the pre instance; returns false and
        does nothing for any other instance. */
    bool publishSharedParam (const VandrelParameterSharedBetweenBeforeAndAfter& record);

    /** Message thread: stores a signal word (and, for SignalInputSwitch, its argument) for the
        pre instance of this instance's group; only as the holder of the post slot. */
    bool signalPre (uint32_t signal, int32_t argument = 0);

    /** Message thread: whether a one-shot gain match is accumulating or contiguous mode runs;
        the window disables its gain-match command meanwhile. */
    bool isGainMatchMeasuring() const noexcept;

    /** Message thread: a latency the user typed in. Both channels use it from the next post
        block on. */
    void useTypedLatency (int latency);

    /** The delay the audio path applies for a latency: clamped to 0 and to the reserve. */
    int delayForLatency (int latency) const noexcept;

    /** The largest delay the audio path applies at a sample rate, in samples (10 s). */
    static int maxAppliedLatency (double sampleRate) noexcept;

    //==============================================================================
    VandrelParameterForSerialization parameters;
    bool showDebugInfo = false;

    /** The process's log file, shared by every instance. */
    juce::SharedResourcePointer<ProcessLog> log;

    std::atomic<bool> flushExchangeRequest { false };
    std::atomic<bool> applyUsedLatencyRequest { false };
    std::atomic<bool> dumpRequest { false };
    std::atomic<bool> gainMatchResetRequest { false };
    std::atomic<bool> gainMatchUpdated { false };

    /** Post host blocks too long for the exchange FIFO (longer than announced in
        prepareToPlay): their bypassed signal is silence instead of misaligned. Audio thread
        writes, anyone reads. */
    std::atomic<uint32_t> exchangeOverruns { 0 };

    LatencyEstimator latencyEstimator { 12 };
    // The right channel, measured alongside; its estimates fall half a hop after the left's
    // so that the two never load the same block.
    LatencyEstimator latencyEstimatorRight { 12, true };
    /** Below this share of agreeing estimates a measurement gives no number. */
    static constexpr float minimumConfidence = 0.5f;
    /** The last finished measurement, both channels with phase and confidence. */
    SeqLockedRecord<LatencyResult> latencyResult;
    std::atomic<int> latestAverageLatency { 0 };
    std::atomic<int> latestMostLikelyLatency { 0 };
    juce::Random noiseRandom;
    DelayLine<float> delayLine { 2 };
    std::atomic<float> inputRms { 0.0f };
    ChirpGenerator chirpGenerator { 44100.0f, 44100, 1000.0f, 2000.0f };
    std::atomic<bool> startMeasurementRequest { false };
    /** A restored post document asked for "Latency Correction" (attribute measureLatency="1",
        never written back): hosts and batch tools without the window press it this way. The
        post's audio thread presses it once it holds its slot, so the pre can hear the burst
        signal. */
    std::atomic<bool> restoredMeasurementRequest { false };

    struct MeasurementPhase
    {
        bool roughSeen = true;
        bool fineSeen = true;
        bool finished = true;
        bool burstExtended = false; // the pre plays on: a long search may follow the fine second
        bool longSearch = false;    // a channel searches the long range

        struct Channel
        {
            bool searching = false;   // long search running
            bool refining = false;    // fine mode around what the long search found
            bool beyondRange = false; // found beyond the applied range: refused
            int64_t fineSince = 0;
        };
        Channel channels[2];
    };
    MeasurementPhase measurementPhase;
    /** Samples since the measurement started (audio thread). */
    int64_t measurementElapsed = 0;

    double gainSumSquaresBypassed = 0.0;
    double gainSumSquaresProcessed = 0.0;
    std::atomic<uint64_t> gainSampleCount { 576000 };
    // A one-shot gain match runs from a reset request until its window is full. An explicit
    // state, not a sample count: no count is large enough for every sample rate.
    std::atomic<bool> gainMatchOneShotRunning { false };
    // The last gain match before the +-10 dB limit, in dB on its target, and whether the limit
    // cut it.
    std::atomic<float> gainMatchUnlimitedDb { 0.0f };
    std::atomic<bool> gainMatchLimitReached { false };

    /** The live null depth of the aligned difference, raw and after the gain match. It is
        only shown, so it runs only while a NullDepthReading of this processor exists; a new
        reading starts with a fresh quarter second. */
    NullDepthMeter nullDepth;

    LockFreeQueue<float> spectrumQueue { (size_t) analyzerQueueCapacity, 4 };
    LockFreeQueue<float> scopeQueue { (size_t) analyzerQueueCapacity, 4 };
    std::vector<float> silentChannel;
    std::atomic<int> measurementCountdown { 0 };

    SignalGenerator signalGenerator { parameters.analysisModeParameters[0].shared.generatorSettings };
    Connection connection { *this };

private:
    void processInPieces (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int hostFramesLeft, bool bypassed);
    void processPreBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int group);
    /** inputSumOfSquares: sumOfSquares of the block's first channel, which the input level
        already took. */
    void processPostBlock (juce::AudioBuffer<float>& buffer, int group, int hostFramesLeft, float inputSumOfSquares);
    void readExchange (int group, float* const* destination, int numChannels, int numSamples, int hostFramesLeft);
    void feedDelayHistory (LockFreeQueue<float>& fifo, int numChannels, int numFrames);

    void takeSharedParam (int group);
    void runLatencyMeasurement (const juce::AudioBuffer<float>& processed, float processedSumOfSquaresLeft,
                                const float* bypassedL, const float* bypassedR, int numChannels, int numSamples, int group);
    /** One block of the long searches: a channel whose search found a lag is refined for a
        second. True when every channel is done. */
    bool followLongSearches (int64_t elapsed, int numEstimators);
    void finishLatencyMeasurement (int mostLikelyLeft, bool stereo);
    /** Sets the delay line to both used latencies. */
    void applyUsedLatencies();
    void updateGainMatch (const juce::AudioBuffer<float>& processed, const float* bypassedL, const float* bypassedR, int numSamples);
    void feedAnalyzers (const juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& bypassed, int numSamples);

    /** Audio thread: takes a request flag. A plain load first: requests are rare, and an
        exchange is a full barrier in every block. */
    static bool takeRequest (std::atomic<bool>& flag) noexcept
    {
        return flag.load (std::memory_order_relaxed) && flag.exchange (false);
    }

    /** The group whose post slot this instance holds, or -1. */
    int heldPostGroup() const noexcept;

    double currentSampleRate = 44100.0;

    // Served by the next post block after the pairing became connected.
    std::atomic<bool> connectedRequest { false };

    // Per-block work buffers, sized once in prepareToPlay.
    std::vector<float> noiseBlock;
    juce::AudioBuffer<float> bypassedBlock;  // L and R as read from the exchange
    juce::AudioBuffer<float> delayedBypassed; // B
    juce::AudioBuffer<float> bypassedHostBlock; // the post's input while the host bypasses it
    StaleFrameGuard staleFrameGuard;
    bool inOverrunBlock = false; // until the last piece of a host block that overran
    friend class NullDepthReading;
    std::atomic<int> nullDepthReaders { 0 };
    bool nullDepthRunning = false; // audio thread: whether the last block fed the meter
    char previousFilename[SignalGeneratorParameter::filenameCapacity] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavlinAudioProcessor)
};

/** Held by whatever shows the processor's null depth (the window): while one exists, the post
    instance computes it. */
class NullDepthReading
{
public:
    explicit NullDepthReading (TavlinAudioProcessor& p) noexcept : processor (p) { processor.nullDepthReaders.fetch_add (1); }
    ~NullDepthReading() { processor.nullDepthReaders.fetch_sub (1); }

private:
    TavlinAudioProcessor& processor;
    JUCE_DECLARE_NON_COPYABLE (NullDepthReading)
};

