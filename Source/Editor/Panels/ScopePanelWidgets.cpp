/*
 * Draws two panel widgets: a titled frame that groups sibling controls, and a pill-shaped on/off
 * switch. Both size their text and title bar from the window scale that panelScale finds, so they
 * follow the interface scale without a setter.
 */
#include "ScopePanelWidgets.h"

#include "PanelScale.h"

FancyFrame::FancyFrame (const juce::String& frameTitle) : title (frameTitle)
{
    // The frame only paints; clicks pass through to the sibling controls drawn over it.
    setInterceptsMouseClicks (false, false);
}

int FancyFrame::getFramePartsTotalHeight (float scale)
{
    // At scale 1.5 this is 18 pixels of title plus 4 of margin, so 22.
    return (int) (scale * 12.0f + 4.0f);
}

juce::Rectangle<int> FancyFrame::getInnerRegion() const
{
    // Given in parent coordinates, to match the siblings placed in it; at scale 1 the title bar
    // takes the top 12 pixels.
    return getBounds().withTrimmedTop (titleHeight (panelScale (*this))).reduced (2);
}

void FancyFrame::paint (juce::Graphics& g)
{
    const auto ui = panelScale (*this);
    const auto bounds = getLocalBounds().toFloat();

    juce::Path outline;
    outline.addRoundedRectangle (bounds, 5.0f);

    g.setColour (gGuiWhite);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    // Clipping to the outline rounds the top corners of the filled title bar.
    g.reduceClipRegion (outline);

    const auto bar = getLocalBounds().removeFromTop (titleHeight (ui));
    g.fillRect (bar);

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (ui * 9.0f, juce::Font::bold));
    g.drawText (title, bar, juce::Justification::centred, true);
}

//==============================================================================
SlideToggleButton::SlideToggleButton() : juce::ToggleButton ("SlideToggleButton")
{
    setName ("SlideToggleButton");
}

void SlideToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const auto bounds = getLocalBounds();
    const auto h = (float) bounds.getHeight();

    // Off keeps the context's current colour: the pill then takes whatever the panel drew last.
    if (on)
        g.setColour (juce::Colours::green);

    g.fillRoundedRectangle (bounds.toFloat(), h / 2.0f);

    // The knob is a circle of the pill's height less 3 pixels, centred half a height in from the
    // active end.
    const auto knobCentreX = on ? (float) bounds.getRight() - h / 2.0f : h / 2.0f;
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (h - 3.0f, h - 3.0f).withCentre ({ knobCentreX, (float) bounds.getCentreY() }));

    // The text sits on the side away from the knob.
    auto text = bounds;
    // Width less height: the part of the pill on the side away from the knob's square.
    const auto knobSquare = bounds.getWidth() - bounds.getHeight();
    const auto inset = (int) (h * 0.75f);

    if (on)
        text = text.removeFromLeft (knobSquare).withTrimmedLeft (inset);
    else
        text = text.removeFromRight (knobSquare).withTrimmedRight (inset);

    g.setFont (h * 0.75f);
    g.drawText (on ? "ON" : "OFF", text, juce::Justification::centred, true);
}

void SlideToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseEnter (e);
    notifyMouseEnterExit (true);
}

void SlideToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseExit (e);
    notifyMouseEnterExit (false);
}
