#include "ChainReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
juce::String factor (double x)
{
    if (x <= 0.0)
        return "-";
    return (x < 10.0 ? juce::String (x, 2) : juce::String (juce::roundToInt (x))) + "x";
}

} // namespace

namespace ReportText
{
juce::String row (const juce::String& name, const juce::String& value)
{
    return "  " + name.paddedRight (' ', 18) + value + "\n";
}

juce::String chainRows (const juce::StringArray& chain)
{
    juce::String text;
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
    return exact ? juce::String ("exact (bit-identical difference)") : juce::String (depthDb, 1) + " dB";
}
} // namespace ReportText

using ReportText::row;

double ChainReport::gainMatchDb() const
{
    return juce::Decibels::gainToDecibels (gainTargetIsProcessed ? passGain : bypassGain, -200.0);
}

juce::String ChainReport::toTable() const
{
    juce::String text = "Tavlin chain measurement\n";
    text << ReportText::chainRows (chain);

    text << row ("signal", signal + ", " + juce::String (sampleRate, 0) + " Hz, block " + juce::String (blockSize) + ", "
                               + juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"));
    text << row ("pairing", paired ? "connected" : "NOT CONNECTED");
    text << row ("latency", "measured " + juce::String (measuredLatency) + " samples, reported "
                                + juce::String (reportedLatency) + " samples"
                                + (latencyMismatch() ? "  MISMATCH" : ""));
    text << row ("null depth", ReportText::nullDepth (nullExact, nullDepthDb));
    text << row ("gain match", juce::String (gainMatchDb(), 2) + " dB on the "
                                   + (gainTargetIsProcessed ? "processed" : "bypassed") + " signal");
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

    auto* latency = new juce::DynamicObject();
    latency->setProperty ("measured", measuredLatency);
    latency->setProperty ("reported", reportedLatency);
    latency->setProperty ("mismatch", latencyMismatch());
    root.setProperty ("latency", juce::var (latency));
}

juce::String ChainReport::toJson() const
{
    auto* root = new juce::DynamicObject();
    addJson (*root);

    root->setProperty ("nullDepthDb", nullExact ? juce::var ("exact") : juce::var (nullDepthDb));

    auto* gain = new juce::DynamicObject();
    gain->setProperty ("target", gainTargetIsProcessed ? "processed" : "bypassed");
    gain->setProperty ("gainDb", gainMatchDb());
    gain->setProperty ("passGain", passGain);
    gain->setProperty ("bypassGain", bypassGain);
    root->setProperty ("gainMatch", juce::var (gain));

    auto* cost = new juce::DynamicObject();
    cost->setProperty ("audioSeconds", audioSeconds);
    cost->setProperty ("pair", pairRealtimeFactor);
    cost->setProperty ("chain", chainRealtimeFactor);
    cost->setProperty ("measuringSeconds", measuringSeconds);
    cost->setProperty ("pairMeasuring", pairMeasuringRealtimeFactor);
    cost->setProperty ("pairTracking", pairTrackingRealtimeFactor);
    root->setProperty ("realtimeFactor", juce::var (cost));

    return juce::JSON::toString (juce::var (root));
}
