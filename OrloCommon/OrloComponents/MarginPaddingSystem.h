#pragma once

#include <juce_graphics/juce_graphics.h>

/** CSS-like box model for laying out a control inside its bounds:
    the border box is the bounds less the margins, the content box the border box less the padding. */
class MarginPaddingSystem
{
public:
    MarginPaddingSystem (int margin, int padding);

    juce::Rectangle<int> getBorderBox (const juce::Rectangle<int>& r) const;
    juce::Rectangle<int> getContentBox (const juce::Rectangle<int>& r) const;

    int marginTop, marginRight, marginBottom, marginLeft;
    int paddingTop, paddingRight, paddingBottom, paddingLeft;

private:
    JUCE_LEAK_DETECTOR (MarginPaddingSystem)
};
