/*
 * Formats an oscilloscope or dynamics run as a readable table or as JSON. The shared run facts
 * come first, then the capture details, and in the dynamics test the two burst steps with attack
 * and release. Optional numbers print as "not measured" in the table and as void, which JSON
 * writes as null.
 */
#include "ScopeReport.h"

#include "ChainReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

using ReportText::row;

namespace
{
juce::String dbfs (double peak)
{
    // A zero peak reads as -200 dBFS instead of minus infinity.
    return juce::String (juce::Decibels::gainToDecibels (peak, -200.0), 2) + " dBFS";
}

juce::String settle (const std::optional<double>& seconds)
{
    // The stored settle time is in seconds; for example 0.0125 prints as "within 1 dB after 12.5
    // ms".
    return seconds ? "within 1 dB after " + juce::String (*seconds * 1000.0, 1) + " ms" : juce::String ("not measured");
}

juce::var optionalNumber (const std::optional<double>& value)
{
    return value ? juce::var (*value) : juce::var();
}
} // namespace

juce::String ScopeReport::toTable() const
{
    juce::String text = dynamics ? "Tavlin dynamics test\n" : "Tavlin oscilloscope capture\n";
    text << ReportText::chainRows (chain);
    text << row ("signal", signal + ", " + juce::String (sampleRate, 0) + " Hz, block " + juce::String (blockSize) + ", "
                               + juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"));
    text << row ("pairing", paired ? "connected" : "NOT CONNECTED");
    text << row ("latency", "measured " + juce::String (measuredLatency) + " samples, reported "
                                + juce::String (reportedLatency) + " samples");
    text << row ("capture", juce::String (rangeSec, 3) + " s (" + juce::String (captureSamples) + " samples), trigger \""
                                + trigger + "\", envelope bins of " + juce::String (binSize) + " samples");
    text << row ("peaks", "A (processed) " + dbfs (peakA) + ", B (bypassed) " + dbfs (peakB)
                              + (identical ? ", identical sample for sample" : ""));

    if (dynamics)
    {
        // A step without both levels explains itself by comparing its end with the captured range,
        // which is the only case where the run leaves its levels empty.
        for (const auto& step : steps)
            text << row (step.name + " step",
                         step.gainDb() ? "in " + juce::String (*step.inputDbfs, 2) + " dBFS, out " + juce::String (*step.outputDbfs, 2)
                                             + " dBFS, gain " + juce::String (*step.gainDb(), 2) + " dB"
                                       : "not measured: it ends at " + juce::String (step.endSec, 3) + " s, after the "
                                             + juce::String (rangeSec, 3) + " s captured");
        text << row ("attack", settle (attackSec));
        text << row ("release", settle (releaseSec));
    }

    if (csvFile.isNotEmpty())
        text << row ("csv", csvFile + ", " + envelopeCsvFile);
    return text;
}

juce::String ScopeReport::toJson() const
{
    // Each DynamicObject is handed to a juce::var, whose reference counting owns it from then on.
    auto* root = new juce::DynamicObject();
    root->setProperty ("analysis", dynamics ? "dynamics" : "scope");
    // The run facts ("chain", "signal", "latency" and so on) sit at the top level, beside
    // "capture" and, in the dynamics test, "dynamics".
    addJson (*root);

    auto* capture = new juce::DynamicObject();
    capture->setProperty ("rangeSec", rangeSec);
    capture->setProperty ("trigger", trigger);
    capture->setProperty ("samples", captureSamples);
    capture->setProperty ("binSize", binSize);
    capture->setProperty ("bins", numBins);
    capture->setProperty ("peakA", peakA);
    capture->setProperty ("peakB", peakB);
    capture->setProperty ("identical", identical);
    capture->setProperty ("csv", csvFile);
    capture->setProperty ("envelopeCsv", envelopeCsvFile);
    root->setProperty ("capture", juce::var (capture));

    if (dynamics)
    {
        juce::Array<juce::var> stepList;
        for (const auto& step : steps)
        {
            auto* s = new juce::DynamicObject();
            s->setProperty ("step", step.name);
            s->setProperty ("startSec", step.startSec);
            s->setProperty ("endSec", step.endSec);
            s->setProperty ("inputDbfs", optionalNumber (step.inputDbfs));
            s->setProperty ("outputDbfs", optionalNumber (step.outputDbfs));
            s->setProperty ("gainDb", optionalNumber (step.gainDb()));
            stepList.add (juce::var (s));
        }

        auto* dyn = new juce::DynamicObject();
        dyn->setProperty ("steps", stepList);
        dyn->setProperty ("settleToleranceDb", settleToleranceDb);
        dyn->setProperty ("attackSec", optionalNumber (attackSec));
        dyn->setProperty ("releaseSec", optionalNumber (releaseSec));
        root->setProperty ("dynamics", juce::var (dyn));
    }

    return juce::JSON::toString (juce::var (root));
}
