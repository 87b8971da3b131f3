/*
 * Writes the per-mode generator records to XML and reads them back. Each record nests the one
 * below it: the mode record holds the shared record, which holds the generator's element.
 * Serializing adds each child's element to its parent, and deserializing finds that child again by
 * its tag name.
 */
#include "AnalysisModeParameters.h"

#include "XmlValueReader.h"

juce::XmlElement* VandrelParameterSharedBetweenBeforeAndAfter::serialize() const
{
    auto* element = new juce::XmlElement ("ParameterSharedBetweenBeforeAndAfter");
    element->setAttribute ("inputSwitchToSG", inputSwitchToSG ? 1 : 0);
    element->addChildElement (generatorSettings.serialize());
    return element;
}

void VandrelParameterSharedBetweenBeforeAndAfter::deserialize (const juce::XmlElement* element)
{
    // A missing element leaves every field as it was, so the constructor's starting values or
    // earlier values stay.
    if (element == nullptr)
        return;

    inputSwitchToSG = XmlValueReader::readBool (*element, "inputSwitchToSG", false);
    // getChildByName gives nullptr when there is no generator element, and the generator's
    // deserialize then returns without touching its settings.
    generatorSettings.deserialize (element->getChildByName ("SignalGeneratorParameter"));
}

juce::XmlElement* VandrelParameterForSpecicAnalysisMode::serialize() const
{
    auto* element = new juce::XmlElement ("ParameterForSpecicAnalysisMode");
    element->addChildElement (shared.serialize());
    return element;
}

void VandrelParameterForSpecicAnalysisMode::deserialize (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    shared.deserialize (element->getChildByName ("ParameterSharedBetweenBeforeAndAfter"));
}
