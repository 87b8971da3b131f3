/*
 * Draws two text buttons as pure shapes and never draws their text. DownTriButton paints the
 * look-and-feel background and a centred downward triangle. ExpansionButton paints a tab with
 * rounded left corners and a white arrow. Both take their colours from the toggle state and halve
 * the alpha when disabled.
 */
#include "ShapeButtons.h"

#include <cmath>

namespace
{
constexpr float sixtyDegrees = 1.0471976f;
constexpr float kappa = 0.5522848f; // cubic approximation of a quarter circle
} // namespace

DownTriButton::DownTriButton() : juce::TextButton ("DuplicateButton")
{
}

void DownTriButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    getLookAndFeel().drawButtonBackground (g, *this,
                                           findColour (on ? juce::TextButton::buttonOnColourId
                                                          : juce::TextButton::buttonColourId),
                                           highlighted, down);

    auto colour = findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    const auto c = getLocalBounds().toFloat().getCentre();
    // r is the circumradius, 20% of the shorter side. Two corners sit 60 degrees either side of
    // straight up and the tip points straight down, which makes the triangle equilateral and
    // centred. Example: a 30 x 20 button gives r = 4, a half-width of about 3.46 and a top edge 2
    // above the centre.
    const auto r = (float) juce::jmin (getWidth(), getHeight()) * 0.2f;
    const auto sx = r * std::sin (sixtyDegrees), cy = r * std::cos (sixtyDegrees);

    juce::Path triangle;
    triangle.addTriangle (c.x - sx, c.y - cy, c.x + sx, c.y - cy, c.x, c.y + r);
    g.setColour (colour);
    g.fillPath (triangle);
}

ExpansionButton::ExpansionButton() : juce::TextButton ("DuplicateButton")
{
}

void ExpansionButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool on = getToggleState();
    auto colour = findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    // Highlighting brightens the tab; the down state is not used.
    if (highlighted)
        colour = colour.brighter (0.1f);

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    const auto right = (float) getWidth(), bottom = (float) getHeight();
    // The right edge is square. The left corners have radius 5 and are drawn as cubic quarter
    // circles, with control points k = r * kappa along each tangent.
    const float r = 5.0f, k = r * kappa;

    juce::Path tab;
    tab.startNewSubPath (right, 0.0f);
    tab.lineTo (right, bottom);
    tab.lineTo (r, bottom);
    tab.cubicTo (r - k, bottom, 0.0f, bottom - r + k, 0.0f, bottom - r);
    tab.lineTo (0.0f, r);
    tab.cubicTo (0.0f, r - k, r - k, 0.0f, r, 0.0f);
    tab.closeSubPath();

    g.setColour (colour);
    g.fillPath (tab);

    const auto c = getLocalBounds().toFloat().getCentre();
    const auto a = (float) juce::jmin (getWidth(), getHeight()) * 0.2f;
    const auto ca = a * std::cos (sixtyDegrees), sa = a * std::sin (sixtyDegrees);

    juce::Path arrow;

    // When on, the arrow points left; when off, it points right. Both arrows are equilateral with
    // circumradius a around the centre.
    if (on)
        arrow.addTriangle (c.x - a, c.y, c.x + ca, c.y - sa, c.x + ca, c.y + sa);
    else
        arrow.addTriangle (c.x - ca, c.y - sa, c.x - ca, c.y + sa, c.x + a, c.y);

    // The arrow is always white, whatever the colour ids say.
    g.setColour (juce::Colours::white);
    g.fillPath (arrow);
}
