#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pre window's usage text: two numbered steps of a few lines each. Its font is the
    window's 12 units at the scale, or smaller where the widest line would not fit: the text is
    always whole, never cut with an ellipsis. Message thread (drawing). */
namespace UsageText
{
/** Each step's lines, as drawn. */
const juce::StringArray& steps();

/** The width of the numbering column ("1. "), in pixels. */
int headingWidth (float scale);

/** The font for the lines of the steps in an area `width` pixels wide. */
juce::Font fontFor (int width, float scale);

void paint (juce::Graphics&, juce::Rectangle<int> area, float scale);
} // namespace UsageText
