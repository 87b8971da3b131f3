/*
 * Writes the results of a chain measurement as a text table or as a JSON document. RunFacts holds
 * the facts both forms share: chain, signal settings, pairing and the latency read from the post
 * processor. ChainReport calls those RunFacts members directly and adds the null depth, gain match
 * and real-time factors on top. The ReportText helpers line values up in one column and round
 * figures so that no output shows negative zero. When no usable latency was measured, the table
 * stops after the latency rows and the JSON gives null for the figures that need alignment.
 */
#include "ChainReport.h"

#include "ChainError.h"
#include "Core/LatencyResultText.h"
#include "Core/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
juce::String factor (double x)
{
    // A factor of 0 or less is shown as "-". Below 10 it keeps two decimals, so 3.456 gives
    // "3.46x". From 10 up it is rounded to a whole number, so 123.6 gives "124x".
    if (x <= 0.0)
        return "-";
    return (x < 10.0 ? juce::String (x, 2) : juce::String (juce::roundToInt (x))) + "x";
}

} // namespace

namespace ReportText
{
juce::String row (const juce::String& name, const juce::String& value)
{
    // Names are padded to 18 characters so values line up: "latency" is followed by 11 spaces and
    // then the value.
    return "  " + name.paddedRight (' ', 18) + value + "\n";
}

juce::String chainRows (const juce::StringArray& chain)
{
    juce::String text;
    // Only the first plug-in carries the "chain" label, so the numbered lines "1. ...", "2. ..."
    // stack under it. An empty chain gives no rows.
    for (int i = 0; i < chain.size(); ++i)
        text << row (i == 0 ? "chain" : "", juce::String (i + 1) + ". " + chain[i]);
    return text;
}

juce::var chainJson (const juce::StringArray& chain)
{
    juce::Array<juce::var> plugins;
    for (const auto& line : chain)
        plugins.add (line);
    return plugins;
}

juce::String nullDepth (bool exact, double depthDb)
{
    // A bit-identical difference has no finite dB depth, so words take the number's place.
    return exact ? juce::String ("exact (bit-identical difference)") : fixed (depthDb, 1) + " dB";
}

juce::String fixed (double value, int decimals)
{
    // Rounds before formatting so a value such as -0.04 at one decimal prints "0.0" and not
    // "-0.0": the comparison with 0.0 also matches negative zero and replaces it with plain 0.0.
    const auto scale = std::pow (10.0, decimals);
    const auto rounded = std::round (value * scale) / scale;
    return juce::String (rounded == 0.0 ? 0.0 : rounded, decimals);
}
} // namespace ReportText

using ReportText::fixed;
using ReportText::row;

namespace
{
/** A JSON figure rounded to `decimals`, never negative zero. */
juce::var rounded (double value, int decimals)
{
    // The same rounding as ReportText::fixed, kept as a number so the JSON holds figures and not
    // strings.
    const auto scale = std::pow (10.0, decimals);
    const auto r = std::round (value * scale) / scale;
    return r == 0.0 ? 0.0 : r;
}

juce::String outcomeName (LatencyResult::Outcome outcome)
{
    // none, and any value not listed, fall through to "none".
    switch (outcome)
    {
        case LatencyResult::measured: return "measured";
        case LatencyResult::outOfRange: return "outOfRange";
        case LatencyResult::noCorrelation: return "noCorrelation";
        case LatencyResult::none: break;
    }
    return "none";
}

using LatencyResultText::percent;
} // namespace

void RunFacts::takeLatency (const TavlinAudioProcessor& post)
{
    // Copies the latencies the post instance applied. tryRead is then retried until it returns
    // true, so latency always holds a complete read; the loop spins for as long as reads keep
    // failing.
    measuredLatency = post.parameters.usedLatency;
    measuredLatencyRight = post.parameters.usedLatencyRight;
    while (! post.latencyResult.tryRead (latency))
    {
    }
}

bool RunFacts::measured() const
{
    // Usable is decided by LatencyResultText and not by the outcome field alone; toJson depends on
    // this difference when it writes "outcome".
    return LatencyResultText::isUsable (latency);
}

juce::String RunFacts::cannotMeasureReason() const
{
    return LatencyResultText::cannotMeasureReason (latency);
}

void RunFacts::requireMeasured() const
{
    // Lets callers that need an aligned latency stop with a run error that carries the reason.
    if (! measured())
        throw ChainError (ChainError::run, ("cannot measure: " + cannotMeasureReason()).toStdString());
}

juce::String RunFacts::polarityOf (float phaseDegrees)
{
    return LatencyResultText::polarityOf (phaseDegrees);
}

juce::String RunFacts::latencyRows (const juce::String& measuredSuffix) const
{
    juce::String text;

    // Without a usable latency the table gets a single row: the reason, beside the reported
    // latency for comparison.
    if (! measured())
        return row ("latency", "CANNOT MEASURE, " + cannotMeasureReason() + "; reported " + juce::String (reportedLatency) + " samples");

    text << row ("latency", "measured " + juce::String (measuredLatency) + " samples" + measuredSuffix + ", reported "
                                + juce::String (reportedLatency) + " samples" + (latencyMismatch() ? "  MISMATCH" : ""));

    // The per-channel row appears only for stereo results.
    if (latency.stereo != 0)
        text << row ("channels", "left " + juce::String (latency.left) + ", right " + juce::String (latency.right) + " samples"
                                     + (latency.channelsDiffer() ? "  CHANNELS DIFFER (each aligned by its own)" : ""));

    const auto left = polarityOf (latency.phaseLeft);
    const auto right = polarityOf (latency.phaseRight);
    // Mono results and stereo results whose channels agree show a single polarity word; otherwise
    // each channel gets its own.
    text << row ("polarity", latency.stereo == 0 || left == right ? left : "left " + left + ", right " + right);
    text << row ("confidence", latency.stereo == 0 ? percent (latency.confidenceLeft)
                                                   : "left " + percent (latency.confidenceLeft) + ", right " + percent (latency.confidenceRight));
    return text;
}

double ChainReport::gainMatchDb() const
{
    // Reports the gain that was applied, on whichever signal was the target. A passGain of 0.5 on
    // the processed side gives about -6.02 dB, and a gain of 0 gives the -200 dB floor.
    return juce::Decibels::gainToDecibels (gainTargetIsProcessed ? passGain : bypassGain, -200.0);
}

juce::String ChainReport::toTable() const
{
    juce::String text = "Tavlin chain measurement\n";
    text << ReportText::chainRows (chain);

    text << row ("signal", signal + ", " + juce::String (sampleRate, 0) + " Hz, block " + juce::String (blockSize) + ", "
                               + juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"));
    text << row ("pairing", paired ? "connected" : "NOT CONNECTED");
    text << latencyRows();

    // A silent input outranks a silent output, since silence in means silence out is expected.
    if (inputSilent)
        text << row ("warning", "the input is silent: null depth and gain match have nothing to measure");
    else if (outputSilent)
        text << row ("warning", "the chain's output is silent");

    // Null depth and gain match need the aligned difference, so without a usable latency the table
    // ends here.
    if (! measured())
        return text;

    if (inputSilent || outputSilent)
    {
        text << row ("null depth", "not measured (no signal)");
    }
    else
    {
        text << row ("null depth", "raw " + null.describe() + ", after gain match " + matchedNull.describe()
                                       + (phaseInverted ? ", with the phase inverted" : ""));
    }

    if (! gainMeasured)
        text << row ("gain match", "not measured (no signal)");
    else
        text << row ("gain match", fixed (gainMatchDb(), 2) + " dB on the " + (gainTargetIsProcessed ? "processed" : "bypassed") + " signal"
                                       + (gainLimitReached ? "  LIMIT REACHED, the levels differ by " + fixed (gainUnlimitedDb, 2) + " dB" : ""));
    text << row ("real-time factor", "pair " + factor (pairRealtimeFactor) + ", chain " + factor (chainRealtimeFactor)
                                         + " (" + juce::String (audioSeconds, 1) + " s of audio)");
    text << row ("", "pair measuring " + factor (pairMeasuringRealtimeFactor) + " (" + juce::String (measuringSeconds, 1)
                         + " s), tracking " + factor (pairTrackingRealtimeFactor));
    return text;
}

void RunFacts::addJson (juce::DynamicObject& root) const
{
    root.setProperty ("chain", ReportText::chainJson (chain));
    root.setProperty ("signal", signal);
    root.setProperty ("sampleRate", sampleRate);
    root.setProperty ("blockSize", blockSize);
    root.setProperty ("channels", numChannels);
    root.setProperty ("paired", paired);

    auto* json = new juce::DynamicObject();
    const auto ok = measured();
    json->setProperty ("measured", ok ? juce::var (measuredLatency) : juce::var());
    json->setProperty ("reported", reportedLatency);
    json->setProperty ("mismatch", latencyMismatch());
    // A result whose outcome says measured but that is not usable is written as "noCorrelation",
    // so "outcome" is "measured" only when "measured" holds a number.
    json->setProperty ("outcome", ok ? juce::String ("measured") : outcomeName (latency.outcome == LatencyResult::measured ? LatencyResult::noCorrelation : latency.outcome));
    if (! ok)
        json->setProperty ("reason", cannotMeasureReason());

    json->setProperty ("left", ok ? juce::var (latency.left) : juce::var());
    // "right" is filled only for a stereo result with a usable latency.
    json->setProperty ("right", ok && latency.stereo != 0 ? juce::var (latency.right) : juce::var());
    json->setProperty ("channelsDiffer", ok && latency.channelsDiffer());
    // Without a lag the phase there means nothing either.
    json->setProperty ("phaseLeftDegrees", ok ? rounded (latency.phaseLeft, 1) : juce::var());
    json->setProperty ("phaseRightDegrees", ok ? rounded (latency.phaseRight, 1) : juce::var());
    json->setProperty ("polarityLeft", ok ? juce::var (polarityOf (latency.phaseLeft)) : juce::var());
    json->setProperty ("polarityRight", ok ? juce::var (polarityOf (latency.phaseRight)) : juce::var());
    // Confidence is written even without a usable latency, rounded to three decimals.
    json->setProperty ("confidenceLeft", rounded (latency.confidenceLeft, 3));
    json->setProperty ("confidenceRight", rounded (latency.confidenceRight, 3));
    root.setProperty ("latency", juce::var (json));
}

juce::String ChainReport::toJson() const
{
    auto* root = new juce::DynamicObject();
    addJson (*root);

    // The same conditions under which the table shows null depth rows.
    const auto hasNull = measured() && ! inputSilent && ! outputSilent;
    if (hasNull)
    {
        null.addJson (*root, "nullDepth");
        matchedNull.addJson (*root, "nullDepthMatched");
    }
    else
    {
        // The keys are written as null so they appear in the document whether or not there was a
        // null to measure.
        root->setProperty ("nullDepthDb", juce::var());
        root->setProperty ("nullDepthMatchedDb", juce::var());
    }
    root->setProperty ("phaseInverted", phaseInverted);

    juce::Array<juce::var> warnings;
    if (inputSilent)
        warnings.add ("silentInput");
    if (outputSilent)
        warnings.add ("silentOutput");
    root->setProperty ("warnings", warnings);

    auto* gain = new juce::DynamicObject();
    gain->setProperty ("target", gainTargetIsProcessed ? "processed" : "bypassed");
    gain->setProperty ("measured", gainMeasured);
    // gainDb and unlimitedDb are null when no gain was measured; passGain, bypassGain and
    // limitReached are always written as they stand.
    gain->setProperty ("gainDb", gainMeasured ? rounded (gainMatchDb(), 3) : juce::var());
    gain->setProperty ("passGain", passGain);
    gain->setProperty ("bypassGain", bypassGain);
    gain->setProperty ("limitReached", gainLimitReached);
    gain->setProperty ("unlimitedDb", gainMeasured ? rounded (gainUnlimitedDb, 3) : juce::var());
    root->setProperty ("gainMatch", juce::var (gain));

    auto* cost = new juce::DynamicObject();
    cost->setProperty ("audioSeconds", audioSeconds);
    cost->setProperty ("pair", pairRealtimeFactor);
    cost->setProperty ("chain", chainRealtimeFactor);
    cost->setProperty ("measuringSeconds", measuringSeconds);
    cost->setProperty ("pairMeasuring", pairMeasuringRealtimeFactor);
    cost->setProperty ("pairTracking", pairTrackingRealtimeFactor);
    root->setProperty ("realtimeFactor", juce::var (cost));

    // Each DynamicObject created with new is held by the var it is set into, and the whole tree is
    // released when the root var goes out of scope.
    return juce::JSON::toString (juce::var (root));
}
