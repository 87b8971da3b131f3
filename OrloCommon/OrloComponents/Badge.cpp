/*
 * Draws a text centred on a rounded plate and reports hover through its enter/exit callback. Each
 * setter stores its value and repaints, and paint reads all three values back each time.
 */
#include "Badge.h"

Badge::Badge (juce::String t, juce::Colour bg, juce::Colour fg)
    : text (std::move (t)), bgColour (bg), fgColour (fg)
{
}

void Badge::setBGColour (juce::Colour c)
{
    bgColour = c;
    repaint();
}

void Badge::setFGColour (juce::Colour c)
{
    fgColour = c;
    repaint();
}

void Badge::setText (juce::String t)
{
    text = std::move (t);
    repaint();
}

void Badge::paint (juce::Graphics& g)
{
    g.setColour (bgColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    // Sizing the hidden label to the badge lets the look-and-feel choose a label font from the
    // badge's bounds.
    fontProbe.setBounds (getLocalBounds());
    g.setFont (getLookAndFeel().getLabelFont (fontProbe));
    g.setColour (fgColour);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void Badge::mouseEnter (const juce::MouseEvent& e)
{
    juce::Component::mouseEnter (e);
    notifyMouseEnterExit (true);
}

void Badge::mouseExit (const juce::MouseEvent& e)
{
    juce::Component::mouseExit (e);
    notifyMouseEnterExit (false);
}
