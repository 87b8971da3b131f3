/*
 * Builds the per-mode display records with mode-specific starting values and converts all analyzer
 * and oscilloscope settings to and from XML. The top element holds the channel mode, FFT order and
 * slope as attributes, plus one ModeDependentParameter child per mode, written in array order.
 * Reading takes those children in document order into the same slots, so a child's position, not
 * any attribute, decides which mode it belongs to.
 */
#include "SpeAnaOscilloParameter.h"

#include "XmlValueReader.h"

SpeAnaOscilloParameter::SpeAnaOscilloParameter()
{
    // recordFor reads through this table after clamping the mode, so the table must be filled
    // before any lookup. Copying is deleted, which keeps these pointers aimed at this object's own
    // array rather than another's.
    for (int i = 0; i < numModes; ++i)
        modeDependentFor[(size_t) i] = &modeDependent[(size_t) i];

    // Fields not set in the blocks below keep the defaults given by the member initialisers in the
    // header.
    auto& spectrum = modeDependent[0];
    spectrum.showDiff = false;
    spectrum.diffAxis = 2;
    spectrum.scopeLongTermMode = false;

    auto& scope = modeDependent[1];
    scope.scopeShowRangeSec = 0.1;
    scope.showDiff = false;
    scope.diffAxis = 2;
    scope.showIOview = false;
    scope.incrementalDisplayMode = false;
    scope.scopeLongTermMode = false;

    auto& response = modeDependent[2];
    response.showA = false;
    response.showB = false;
    response.showDiff = true;
    response.showPhaseDiff = true;
    response.diffAxis = 1;
    response.scopeLongTermMode = false;

    // The dynamics record starts at a 6-second range, which is also the oscilloscope's maximum,
    // with trigger mode 4, the I/O view shown and long-term capture on.
    auto& dynamics = modeDependent[3];
    dynamics.scopeShowRangeSec = 6.0;
    dynamics.scopeTriggerMode = 4;
    dynamics.showDiff = false;
    dynamics.diffAxis = 2;
    dynamics.showIOview = true;
    dynamics.incrementalDisplayMode = true;
    dynamics.scopeLongTermMode = true;
}

juce::XmlElement* SpeAnaOscilloParameter::ModeDependentParameter::serialize() const
{
    auto* element = new juce::XmlElement ("ModeDependentParameter");
    element->setAttribute ("showA", showA ? 1 : 0);
    element->setAttribute ("showB", showB ? 1 : 0);
    element->setAttribute ("showAPhase", showAPhase ? 1 : 0);
    element->setAttribute ("showBPhase", showBPhase ? 1 : 0);
    element->setAttribute ("showDiff", showDiff ? 1 : 0);
    element->setAttribute ("showPhaseDiff", showPhaseDiff ? 1 : 0);
    element->setAttribute ("yaxisA", yaxisA);
    element->setAttribute ("yaxisB", yaxisB);
    element->setAttribute ("phaseAxis", phaseAxis);
    element->setAttribute ("diffAxis", diffAxis);
    element->setAttribute ("scopeShowRangeSec", scopeShowRangeSec);
    element->setAttribute ("scopeYoffset1", scopeYoffset1);
    element->setAttribute ("scopeYoffset2", scopeYoffset2);
    element->setAttribute ("scopeYexg1", scopeYexg1);
    element->setAttribute ("scopeYexg2", scopeYexg2);
    element->setAttribute ("scopeTriggerMode", scopeTriggerMode);
    element->setAttribute ("scopeEdgeTriggerThreshold", scopeEdgeTriggerThreshold);
    element->setAttribute ("showIOview", showIOview ? 1 : 0);
    element->setAttribute ("ioViewScale", ioViewScale);
    element->setAttribute ("incrementalDisplayMode", incrementalDisplayMode ? 1 : 0);
    element->setAttribute ("scopeLongTermMode", scopeLongTermMode ? 1 : 0);
    return element;
}

void SpeAnaOscilloParameter::ModeDependentParameter::deserialize (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    using namespace XmlValueReader;
    // Every attribute falls back to zero or false. So a child without scopeYexg1 sets that gain to
    // 0.0, although a new record starts at 1.0. A missing scopeShowRangeSec reads as 0.0 and is
    // then raised to the 0.001 minimum.
    const auto& e = *element;
    showA = readBool (e, "showA", false);
    showB = readBool (e, "showB", false);
    showAPhase = readBool (e, "showAPhase", false);
    showBPhase = readBool (e, "showBPhase", false);
    showDiff = readBool (e, "showDiff", false);
    showPhaseDiff = readBool (e, "showPhaseDiff", false);
    yaxisA = readInt (e, "yaxisA", 0);
    yaxisB = readInt (e, "yaxisB", 0);
    phaseAxis = readInt (e, "phaseAxis", 0);
    diffAxis = readInt (e, "diffAxis", 0);
    // The oscilloscope sizes its capture from the range: keep it within what its control offers.
    scopeShowRangeSec = juce::jlimit (minScopeShowRangeSec, maxScopeShowRangeSec,
                                      readDouble (e, "scopeShowRangeSec", 0.0));
    scopeYoffset1 = readFloat (e, "scopeYoffset1", 0.0f);
    scopeYoffset2 = readFloat (e, "scopeYoffset2", 0.0f);
    scopeYexg1 = readFloat (e, "scopeYexg1", 0.0f);
    scopeYexg2 = readFloat (e, "scopeYexg2", 0.0f);
    scopeTriggerMode = readInt (e, "scopeTriggerMode", 0);
    scopeEdgeTriggerThreshold = readFloat (e, "scopeEdgeTriggerThreshold", 0.0f);
    showIOview = readBool (e, "showIOview", false);
    ioViewScale = readFloat (e, "ioViewScale", 0.0f);
    incrementalDisplayMode = readBool (e, "incrementalDisplayMode", false);
    scopeLongTermMode = readBool (e, "scopeLongTermMode", false);
}

juce::XmlElement* SpeAnaOscilloParameter::serialize() const
{
    auto* element = new juce::XmlElement ("SpeAnaOscilloParameter");
    // chmode is atomic because the window writes it while the analysers read it, so it is read
    // here with load().
    element->setAttribute ("chmode", chmode.load());
    element->setAttribute ("fftOrder", fftOrder);
    element->setAttribute ("slope", slope);

    // All four records are written in array order, and deserialize relies on that order to put
    // each one back in its slot.
    for (const auto& mode : modeDependent)
        element->addChildElement (mode.serialize());

    return element;
}

void SpeAnaOscilloParameter::deserialize (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    using namespace XmlValueReader;
    chmode = readInt (*element, "chmode", 1);
    // The analyzer allocates 2^fftOrder points: only the sizes the header offers are accepted.
    fftOrder = juce::jlimit (minFftOrder, maxFftOrder, readInt (*element, "fftOrder", 10));
    slope = readFloat (*element, "slope", 4.5f);

    // The first ModeDependentParameter child fills slot 0, the next slot 1, and so on. Children
    // beyond the fourth are ignored, and slots with no matching child keep their current values.
    // For example, a document with only two children updates slots 0 and 1 only.
    size_t index = 0;
    for (auto* child : element->getChildWithTagNameIterator ("ModeDependentParameter"))
    {
        if (index >= modeDependent.size())
            break;

        // Each field is assigned through RelaxedAtomic, so a display drawing at the same time sees
        // either the old or the new value of each field.
        modeDependent[index++].deserialize (child);
    }
}
