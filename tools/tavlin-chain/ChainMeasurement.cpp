#include "ChainMeasurement.h"

#include "ChainError.h"
#include "Core/DenormalGuard.h"
#include "Harness/PairHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
/** Nanoseconds of a steady clock: a block of the pair at block 64 takes about a microsecond,
    the framework's tick. */
int64_t now() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** What one read of the clock adds to a timed span: the median of many back-to-back reads. */
int64_t costOfClockRead()
{
    std::vector<int64_t> gaps (2001);
    auto previous = now();
    for (auto& gap : gaps)
    {
        const auto current = now();
        gap = current - previous;
        previous = current;
    }
    std::nth_element (gaps.begin(), gaps.begin() + 1000, gaps.end());
    return gaps[1000];
}

/** Feeds blocks through the pair and keeps the figures the report needs. */
class Session
{
public:
    Session (PluginChain& chainToUse, InputSignal& inputToUse, const ChainOptions& options, double totalFrames, ProgressBar& bar)
        : harness ({ options.sampleRate, options.blockSize, options.numChannels, options.group }),
          chain (chainToUse), input (inputToUse), progress (bar), plannedFrames (totalFrames),
          in ((size_t) options.numChannels, std::vector<float> ((size_t) options.blockSize)),
          out ((size_t) options.numChannels, std::vector<float> ((size_t) options.blockSize))
    {
        for (auto& channel : in)
            inPointers.push_back (channel.data());
        for (auto& channel : out)
            outPointers.push_back (channel.data());

        processedCopy.setSize (options.numChannels, options.blockSize);
        harness.setChain ([this] (juce::AudioBuffer<float>& block) {
            const auto start = now();
            chain.process (block);
            const auto chainEnd = now();
            blockChainTicks += chainEnd - start;

            // Kept for the null figures, which are summed after the block. The copy is this
            // tool's work, neither the pair's nor the chain's: its time counts for neither.
            if (collectNull)
            {
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    processedCopy.copyFrom (ch, 0, block, ch, 0, block.getNumSamples());
                blockToolTicks += now() - chainEnd; // with one read of the clock
            }
        });
    }

    PairHarness harness;

    void run (double seconds, const char* phase)
    {
        const auto options = harness.getOptions();
        const auto frames = (int64_t) std::ceil (seconds * options.sampleRate);

        for (int64_t done = 0; done < frames; done += options.blockSize)
        {
            input.fill (inPointers.data(), options.numChannels, options.blockSize);

            if (collectNull)
                for (const auto& channel : in)
                    for (auto sample : channel)
                        inputEnergy += (double) sample * sample;

            // A block that serves "Latency Correction" or runs within its countdown measures.
            auto& post = harness.getPost();
            auto& cost = post.startMeasurementRequest.load() || post.measurementCountdown.load() > 0 ? measuring : tracking;

            blockChainTicks = blockToolTicks = 0;
            const auto start = now();
            harness.processBlock (inPointers.data(), outPointers.data(), options.blockSize);
            const auto ticks = now() - start - blockToolTicks;
            // The reads of the clock are neither the pair's work nor the chain's: three lie
            // within a block's span (four with the copy, whose own span holds one), one within
            // the chain's.
            cost.add (std::max ((int64_t) 0, ticks - 3 * clockRead), std::max ((int64_t) 0, blockChainTicks - clockRead), options.blockSize);
            processedFrames += options.blockSize;

            if (collectNull)
            {
                null.addProcessed (processedCopy);
                null.addDifference (juce::AudioBuffer<float> (outPointers.data(), options.numChannels, options.blockSize));
            }

            progress.update ((double) processedFrames / plannedFrames, phase);
        }
    }

    /** Starts a new listening to the difference. */
    void startNull()
    {
        collectNull = true;
        null.reset();
        inputEnergy = 0.0;
    }

    bool collectNull = false;
    NullDepth null;
    double inputEnergy = 0.0;
    int64_t processedFrames = 0;

    /** Time spent in one phase of the pair's work, with and without the chain. */
    struct Cost
    {
        int64_t ticks = 0, chainTicks = 0, frames = 0;

        void add (int64_t blockTicks, int64_t blockChain, int numFrames)
        {
            ticks += blockTicks;
            chainTicks += blockChain;
            frames += numFrames;
        }
    };

    Cost measuring, tracking;

private:
    PluginChain& chain;
    InputSignal& input;
    ProgressBar& progress;
    double plannedFrames;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    juce::AudioBuffer<float> processedCopy;
    int64_t blockChainTicks = 0, blockToolTicks = 0;
    const int64_t clockRead = costOfClockRead();
};

/** Seconds of audio per second of work: how many times faster than real time. */
double realtimeFactor (double audioSeconds, int64_t workTicks)
{
    const auto workSeconds = 1.0e-9 * (double) workTicks;
    return workSeconds > 0.0 ? audioSeconds / workSeconds : 0.0;
}

constexpr double settleSeconds = 0.5;
constexpr double measurementSeconds = 4.2; // without a long search
constexpr double measurementStepSeconds = 0.05;
constexpr double gainMatchSeconds = 3.2;
} // namespace

ChainReport measureChain (PluginChain& chain, InputSignal& input, const ChainOptions& options, ProgressBar& progress)
{
    // Hosts run their audio threads with flush-to-zero set; so does this one, for the chain and
    // the pair alike.
    const DenormalGuard hostModes;
    const auto maxLatencySeconds = TavlinAudioProcessor::maxLatencySeconds;
    const auto plannedSeconds = settleSeconds + measurementSeconds + 2.0 * options.durationSeconds + gainMatchSeconds + 0.5;
    Session session (chain, input, options, plannedSeconds * options.sampleRate, progress);
    auto& harness = session.harness;
    auto& post = harness.getPost();

    ChainReport report;
    report.chain = chain.describe();
    report.signal = input.describe();
    report.sampleRate = options.sampleRate;
    report.blockSize = options.blockSize;
    report.numChannels = options.numChannels;

    harness.prepare();
    // The same measurement noise on every run, so that a run can be repeated exactly.
    harness.getPre().noiseRandom.setSeed (0x7a71);
    report.paired = harness.pair();
    if (! report.paired)
        throw ChainError (ChainError::run, "the pre and post instances did not pair");

    // Let the chain settle and deliver its latency reports before the measurement.
    session.run (settleSeconds, "settling");
    harness.pressLatencyCorrection();
    while (harness.isMeasuring())
        session.run (measurementStepSeconds, "latency correction");
    report.takeLatency (post);
    report.reportedLatency = chain.getReportedLatency();

    const auto finish = [&]
    {
        const auto& measuring = session.measuring;
        const auto& tracking = session.tracking;
        const auto seconds = [&] (const Session::Cost& cost) { return (double) cost.frames / options.sampleRate; };
        const auto pairTicks = [] (const Session::Cost& cost) { return std::max ((int64_t) 0, cost.ticks - cost.chainTicks); };

        report.audioSeconds = (double) session.processedFrames / options.sampleRate;
        report.pairRealtimeFactor = realtimeFactor (report.audioSeconds, pairTicks (measuring) + pairTicks (tracking));
        report.chainRealtimeFactor = realtimeFactor (report.audioSeconds, measuring.chainTicks + tracking.chainTicks);
        report.measuringSeconds = seconds (measuring);
        report.pairMeasuringRealtimeFactor = realtimeFactor (seconds (measuring), pairTicks (measuring));
        report.pairTrackingRealtimeFactor = realtimeFactor (seconds (tracking), pairTicks (tracking));

        progress.finish();
        return report;
    };

    // No number to align by: nothing after this would mean anything.
    if (! report.measured())
        return finish();

    // An inverted chain nulls once the user presses the phase-invert control.
    report.phaseInverted = LatencyResult::isInverted (report.latency.phaseLeft);
    post.parameters.phaseInvert = report.phaseInverted;

    // The difference needs the delayed paths filled before it can null.
    post.parameters.outMixMode = OutDifference;
    const auto longest = juce::jmax (report.measuredLatency, report.measuredLatencyRight);
    const auto fillSeconds = juce::jlimit (0.0, maxLatencySeconds, longest / options.sampleRate);
    session.run (fillSeconds + 0.1, "aligning");

    const auto listen = [&] (NullDepth& depth, const char* phase)
    {
        session.startNull();
        session.run (options.durationSeconds, phase);
        session.collectNull = false;
        depth = session.null;
    };

    listen (report.null, "listening to the difference");
    report.inputSilent = session.inputEnergy <= 0.0;
    report.outputSilent = report.null.processedSilent();

    post.parameters.outMixMode = OutSelect;
    post.gainMatchUpdated.store (false);
    harness.pressMatchGain();
    session.run (gainMatchSeconds, "matching gain");
    report.gainMeasured = post.gainMatchUpdated.exchange (false);
    report.gainTargetIsProcessed = post.parameters.gainMatchTargetIsPost;
    report.passGain = post.parameters.passGain;
    report.bypassGain = post.parameters.bypassGain;
    report.gainLimitReached = report.gainMeasured && post.gainMatchLimitReached.load();
    report.gainUnlimitedDb = post.gainMatchUnlimitedDb.load();

    post.parameters.outMixMode = OutDifference;
    listen (report.matchedNull, "listening to the matched difference");

    return finish();
}
