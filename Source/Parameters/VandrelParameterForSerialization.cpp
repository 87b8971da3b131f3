/*
 * Holds one instance's saved state and its update listeners, and converts that state to and from
 * XML. The four analysis modes map onto the records at index 0, 1 and 2 through a pointer table
 * filled in the constructor, and currentModeRecord reads that table with the mode clamped. A pre
 * instance saves and restores only its role and group. A post instance also stores gains, modes,
 * latencies, the analyzer settings and each mode record.
 */
#include "VandrelParameterForSerialization.h"

#include "XmlValueReader.h"

#include <algorithm>
#include <cmath>

VandrelParameterForSerialization::VandrelParameterForSerialization()
{
    // Spectrum and oscilloscope point at the same record, so a generator change made in one of
    // these modes shows in the other.
    parameterForMode[AnalysisSpectrum] = &analysisModeParameters[0];
    parameterForMode[AnalysisOscilloscope] = &analysisModeParameters[0];
    parameterForMode[AnalysisFrequencyResponse] = &analysisModeParameters[1];
    parameterForMode[AnalysisDynamicsTest] = &analysisModeParameters[2];

    // Frequency response starts with an impulse train at level 0.01, repeating every 1024 samples
    // at 44.1 kHz, which is about 23 ms.
    auto& response = analysisModeParameters[1].shared;
    response.inputSwitchToSG = true;
    response.generatorSettings.sgType = SignalImpulseTrain;
    response.generatorSettings.level = 0.01;
    response.generatorSettings.repeatIntervalSec = 1024.0 / 44100.0;

    auto& dynamics = analysisModeParameters[2].shared;
    dynamics.inputSwitchToSG = true;
    dynamics.generatorSettings.sgType = SignalTwoStepSine;
    dynamics.generatorSettings.frequency = 1000.0;
    dynamics.generatorSettings.level = 0.5;
}

VandrelParameterForSpecicAnalysisMode& VandrelParameterForSerialization::currentModeRecord()
{
    // The mode is clamped before indexing, so a value above the range picks the highest mode's
    // record and a negative one picks the spectrum record.
    return *parameterForMode[juce::jlimit (0, numAnalysisModes - 1, analysisMode.load())];
}

void VandrelParameterForSerialization::addListener (ParameterUpdateListener* listener)
{
    // Adding the same listener twice stores it twice, and removeListener then erases both copies,
    // because std::remove drops every equal pointer.
    listeners.push_back (listener);
}

void VandrelParameterForSerialization::removeListener (ParameterUpdateListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

juce::XmlElement* VandrelParameterForSerialization::serialize() const
{
    auto* element = new juce::XmlElement ("ParameterForSerialization");
    element->setAttribute ("isPre", isPre ? 1 : 0);
    element->setAttribute ("group", group.load());

    // A pre instance takes everything else from its post partner.
    if (isPre)
        return element;

    element->setAttribute ("withAnalyzers", withAnalyzers ? 1 : 0);
    element->setAttribute ("bypassGain", bypassGain.load());
    element->setAttribute ("passGain", passGain.load());
    element->setAttribute ("muteOut", muteOut ? 1 : 0);
    element->setAttribute ("outMixMode", outMixMode);
    element->setAttribute ("outChannelMode", outChannelMode);
    element->setAttribute ("analysisMode", analysisMode);
    element->setAttribute ("usedLatency", usedLatency.load());
    element->setAttribute ("usedLatencyRight", usedLatencyRight.load());
    element->setAttribute ("usedRoughLatencyOffset", usedRoughLatencyOffset.load());
    element->setAttribute ("overallbypassed", overallbypassed ? 1 : 0);
    element->setAttribute ("bypassIngredients", bypassIngredients ? 1 : 0);
    element->setAttribute ("gainMatchContiguousMode", gainMatchContiguousMode ? 1 : 0);
    element->setAttribute ("gainMatchTargetIsPost", gainMatchTargetIsPost ? 1 : 0);
    element->setAttribute ("scalePercent", scalePercent);

    element->addChildElement (speAnaOscillo.serialize());

    for (const auto& record : analysisModeParameters)
        element->addChildElement (record.serialize());

    return element;
}

void VandrelParameterForSerialization::deserialize (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    using namespace XmlValueReader;
    const auto& e = *element;

    // A missing isPre reads as true, so such a document restores as a pre instance and skips
    // everything below.
    isPre = readBool (e, "isPre", true);
    // A group out of range lands on 0 or on the last group.
    group = juce::jlimit (0, numGroups - 1, readInt (e, "group", 0));

    if (isPre)
        return;

    withAnalyzers = readBool (e, "withAnalyzers", false);
    bypassGain = juce::jlimit (minGain, maxGain, readFloat (e, "bypassGain", 1.0f));
    passGain = juce::jlimit (minGain, maxGain, readFloat (e, "passGain", 1.0f));
    muteOut = readBool (e, "muteOut", false);
    outMixMode = readInt (e, "outMixMode", OutSelect);
    outChannelMode = readInt (e, "outChannelMode", ChannelStereo);
    analysisMode = juce::jlimit (0, numAnalysisModes - 1, readInt (e, "analysisMode", AnalysisSpectrum));
    usedLatency = readInt (e, "usedLatency", 0);
    // A missing right-channel latency takes the left value just read, so a document holding only
    // one latency applies it to both channels.
    usedLatencyRight = readInt (e, "usedLatencyRight", usedLatency);
    usedRoughLatencyOffset = readInt (e, "usedRoughLatencyOffset", 0);
    overallbypassed = readBool (e, "overallbypassed", false);
    bypassIngredients = readBool (e, "bypassIngredients", false);
    gainMatchContiguousMode = readBool (e, "gainMatchContiguousMode", false);
    gainMatchTargetIsPost = readBool (e, "gainMatchTargetIsPost", true);

    // The window's size follows the scale: only the offered steps of 25 % from 100 to 200.
    const auto scale = readInt (e, "scalePercent", 100);
    // The division is done in double, so the step count rounds to the nearest whole step instead
    // of truncating. With a step of 25, a value of 160 gives 6.4, which rounds to 6 steps, or 150.
    const auto steps = std::lround ((double) juce::jlimit (minScalePercent, maxScalePercent, scale) / scalePercentStep);
    scalePercent = (int) steps * scalePercentStep;

    // If there is no analyzer child, getChildByName gives nullptr and the analyzer settings stay
    // as they are.
    speAnaOscillo.deserialize (e.getChildByName ("SpeAnaOscilloParameter"));

    size_t index = 0;
    // Mode records are filled by position, first child into record 0, and children beyond
    // numModeRecords are ignored. This matches serialize writing them in array order.
    for (auto* child : e.getChildWithTagNameIterator ("ParameterForSpecicAnalysisMode"))
    {
        if (index >= (size_t) numModeRecords)
            break;

        analysisModeParameters[index++].deserialize (child);
    }
}
