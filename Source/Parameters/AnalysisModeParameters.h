#pragma once

#include "SignalGeneratorParameter.h"

/** What a post instance publishes to its pre partner: the generator and whether the pre
    instance plays it instead of its input. A plain record, copied as raw bytes. */
struct VandrelParameterSharedBetweenBeforeAndAfter
{
    bool inputSwitchToSG = false;
    SignalGeneratorParameter generatorSettings;

    juce::XmlElement* serialize() const;
    void deserialize (const juce::XmlElement* element);
};

/** The generator settings that belong to one analysis mode. */
struct VandrelParameterForSpecicAnalysisMode
{
    VandrelParameterSharedBetweenBeforeAndAfter shared;

    juce::XmlElement* serialize() const;
    void deserialize (const juce::XmlElement* element);
};

static_assert (std::is_trivially_copyable_v<VandrelParameterSharedBetweenBeforeAndAfter>);
static_assert (std::is_trivially_copyable_v<VandrelParameterForSpecicAnalysisMode>);
