/*
 * Runs in a child process to describe one plug-in and, unless describeInto marks it skipped,
 * measure it with measureInto, printing the outcome as one JSON object on one line of standard
 * output. Any ChainError becomes a status and a reason in that object, so the child exits 0
 * whatever the plug-in did, except when memory runs out.
 */
#include "SurveyProbe.h"

#include "ChainError.h"
#include "ChainMeasurement.h"

#include <iostream>

namespace
{
juce::DynamicObject::Ptr describeInto (PluginHost& host, const juce::String& identifier)
{
    const auto description = host.describe (identifier);

    auto facts = juce::DynamicObject::Ptr (new juce::DynamicObject());
    facts->setProperty ("name", description.name);
    facts->setProperty ("maker", description.manufacturerName);
    facts->setProperty ("version", description.version);
    facts->setProperty ("inputs", description.numInputChannels);
    facts->setProperty ("outputs", description.numOutputChannels);

    // The first condition that holds wins: a plug-in with neither inputs nor outputs is reported
    // as having no audio input, and an empty reason means it goes on to be measured.
    const auto skip = description.numInputChannels == 0 ? "no audio input"
                    : description.numOutputChannels == 0 ? "no audio output"
                    : description.isInstrument ? "instrument" : "";
    if (*skip != 0)
    {
        facts->setProperty ("status", "skipped");
        facts->setProperty ("reason", skip);
    }
    return facts;
}

void measureInto (juce::DynamicObject& result, PluginHost& host, const SurveyOptions& options)
{
    ChainOptions chainOptions;
    chainOptions.sampleRate = options.sampleRate;
    chainOptions.blockSize = options.blockSize;
    chainOptions.durationSeconds = options.durationSeconds;
    chainOptions.progress = false;
    // A chain of just this plug-in with no settings, so it is measured in its default state.
    chainOptions.plugins.push_back ({ options.probe, {} });

    auto chain = PluginChain::load (host, chainOptions.plugins, chainOptions.sampleRate, chainOptions.blockSize,
                                    chainOptions.numChannels);
    auto input = InputSignal::noise();
    ProgressBar silent (false);
    const auto report = measureChain (*chain, *input, chainOptions, silent);

    result.setProperty ("status", report.measured() ? "measured" : "cannot-measure");
    if (! report.measured())
        result.setProperty ("reason", report.cannotMeasureReason());
    // Parsed back from text so that the report nests as an object, not a string, in the printed
    // line.
    result.setProperty ("report", juce::JSON::parse (report.toJson()));
}
} // namespace

int runSurveyProbe (const SurveyOptions& options)
{
    try
    {
        PluginHost host;
        if (options.lv2Path.isNotEmpty())
            host.addLv2Folders (juce::FileSearchPath (options.lv2Path.replaceCharacter (':', ';')));
        juce::DynamicObject::Ptr result;

        try
        {
            result = describeInto (host, options.probe);
            if (! result->hasProperty ("status"))
                measureInto (*result, host, options);
        }
        catch (const ChainError& error)
        {
            // describe itself may have thrown, leaving no object yet.
            if (result == nullptr)
                result = new juce::DynamicObject();

            // A plug-in that loads but has no stereo or mono main bus to feed (a side-chain input
            // that cannot be switched off, mono in and stereo out, surround) is not broken.
            const auto reason = juce::String (error.what());
            // A plug-in error whose message starts with "cannot use " is a layout that cannot be
            // fed, so the plug-in is skipped with the text after ": it has " as its reason; any
            // other plug-in error means it failed to load, and errors of any other kind mean it
            // could not be measured.
            const auto layout = error.exitCode == ChainError::plugin && reason.startsWith ("cannot use ");
            result->setProperty ("status", layout ? "skipped" : error.exitCode == ChainError::plugin ? "failed-to-load" : "cannot-measure");
            result->setProperty ("reason", layout ? "channel layout: " + reason.fromFirstOccurrenceOf (": it has ", false, false) : reason);
        }

        std::cout << juce::JSON::toString (juce::var (result.get()), true) << std::endl;
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        // Nothing is printed here; the exit code alone tells the parent that memory ran out.
        return surveyProbeOutOfMemory;
    }
}
