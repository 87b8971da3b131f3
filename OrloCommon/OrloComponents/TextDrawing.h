#pragma once

#include <juce_graphics/juce_graphics.h>

/** font, made smaller where text would be wider than width: text is drawn whole at one
    height rather than squeezed or cut. */
juce::Font fontFittingWidth (const juce::Font& font, const juce::String& text, float width);

/** Like fontFittingWidth, but where the area is tall enough for two lines and breaking the
    text at a space keeps it larger, the font for two lines (as the framework's fitted text
    then breaks it). */
juce::Font fontFittingArea (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area);

/** Draws text reading bottom to top, centred in the area (the area's height is the text's width). */
void drawVerticalText (juce::Graphics&, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour, const juce::Font&);

/** Draws text reading bottom to top in a width x height box (unrotated measures) centred at centre. */
void drawVerticalText (juce::Graphics&, const juce::String& text, const juce::Point<float>& centre,
                       float width, float height, juce::Colour, const juce::Font&);

/** Draws text broken into lines at every "/", one line of lineHeight plus lineGap each,
    with an optional heading beside the first line in a column of headingWidth.
    Returns the height used: number of lines x (lineHeight + lineGap). */
int drawTestWithSpecifiedCR (const juce::String& text, juce::Graphics&, juce::Rectangle<int> area,
                             juce::Justification, int lineHeight, int lineGap,
                             const juce::String& heading, int headingWidth);
