#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A short text on a small rounded, coloured plate. */
class Badge : public juce::Component, public MouseEnterExitCallback
{
public:
    Badge (juce::String text, juce::Colour bg, juce::Colour fg);

    void setBGColour (juce::Colour);
    void setFGColour (juce::Colour);
    void setText (juce::String);

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::String text;
    juce::Colour bgColour, fgColour;
    // Never shown: lets the look-and-feel pick the label font for the badge's height.
    juce::Label fontProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Badge)
};
