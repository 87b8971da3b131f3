/*
 * Draws the signal-flow diagram and finds the clickable element under a point. Positions are
 * unscaled units, taken partly from Geometry and partly from fixed constants. Every drawing call
 * multiplies coordinates by the scale s through Pen, and hitTest scales the centres from centreOf
 * the same way, so clicks match the drawing at any zoom. draw reads State to place the
 * input-switch lever and to choose the output-switch symbol.
 */
#include "SignalFlowDiagram.h"

#include "OrloComponents/Palette.h"
#include "OrloComponents/TextDrawing.h"

#include <cmath>

namespace SignalFlowDiagram
{
juce::Point<float> centreOf (HotSpot spot, const Geometry& d)
{
    switch (spot)
    {
        // With the default switchY of 150, the input switch centre is y 142.5, midway between its
        // pivot (150) and its contacts (135).
        case HotSpot::outputSwitch:
            return { 90.0f, 351.5f };
        case HotSpot::inputSwitch:
            return { 90.0f, (float) d.switchY - 7.5f };
        case HotSpot::generatorIcon:
            return { (float) d.generatorX, 104.0f };
        // none has no position and gets the origin; hitTest never asks for it.
        case HotSpot::none:
            break;
    }

    return {};
}

HotSpot hitTest (juce::Point<float> p, float s, const Geometry& d)
{
    // First match wins where circles overlap. Example: at s = 1.5 the input switch centre (90,
    // 142.5) scales to (135, 213.75), and any point within 22.5 pixels of it returns inputSwitch.
    for (const auto spot : { HotSpot::outputSwitch, HotSpot::inputSwitch, HotSpot::generatorIcon })
        if (p.getDistanceFrom (centreOf (spot, d) * s) <= hotSpotRadius * s)
            return spot;

    return HotSpot::none;
}

namespace
{
struct Pen
{
    juce::Graphics& g;
    float s;

    // Only coordinates are scaled; the stroke width stays in pixels.
    void line (float x1, float y1, float x2, float y2, float width = 2.0f) const
    {
        g.drawLine (x1 * s, y1 * s, x2 * s, y2 * s, width);
    }

    juce::Rectangle<float> box (float cx, float cy, float w, float h) const
    {
        // A w by h box, both scaled, centred on the scaled point.
        return juce::Rectangle<float> (w * s, h * s).withCentre ({ cx * s, cy * s });
    }

    void circle (float cx, float cy, float diameter) const { g.drawEllipse (box (cx, cy, diameter, diameter), 1.5f); }
    void dot (float cx, float cy, float diameter) const { g.fillEllipse (box (cx, cy, diameter, diameter)); }

    void text (const juce::String& t, float cx, float cy) const
    {
        g.setFont (juce::Font (12.0f * s));
        g.drawText (t, box (cx, cy, 50.0f, 20.0f), juce::Justification::centred, false);
    }
};

void drawGenerator (const Pen& pen, float x)
{
    pen.circle (x, 104.0f, 24.0f);

    juce::Path sine;
    constexpr auto pi = juce::MathConstants<float>::pi;

    // t runs in steps of 0.1 while t <= 2 pi, as a counted loop so the steps do not drift.
    for (int i = 0; (float) i * 0.1f <= 2.0f * pi; ++i)
    {
        const auto t = (float) i * 0.1f;
        const juce::Point<float> p (x - ((t - pi) / pi) * 7.2f, 104.0f - 4.8f * std::sin (t));

        if (i == 0)
            sine.startNewSubPath (p * pen.s);
        else
            sine.lineTo (p * pen.s);
    }

    pen.g.strokePath (sine, juce::PathStrokeType (1.5f));
}

void drawOutputSwitch (const Pen& pen, const State& state)
{
    const auto s = pen.s;

    // Mode 1 draws a pivot and a lever to the right contact (105) when bypassIngredients is set,
    // else to the left contact (75). Mode 2 draws a circled plus; other modes draw a circled
    // minus.
    if (state.outMixMode == 1)
    {
        pen.dot (90.0f, 359.0f, 8.0f);
        pen.line (90.0f, 359.0f, state.bypassIngredients ? 105.0f : 75.0f, 344.0f);
        return;
    }

    pen.circle (90.0f, 344.0f, 20.0f);
    const juce::Point<float> c (90.0f * s, 344.0f * s);
    pen.g.drawLine (c.x - 5.0f * s, c.y, c.x + 5.0f * s, c.y, 1.5f);

    if (state.outMixMode == 2)
        pen.g.drawLine (c.x, c.y - 5.0f * s, c.x, c.y + 5.0f * s, 1.5f);
}
} // namespace

void draw (juce::Graphics& g, float s, const Geometry& d, const State& state)
{
    const Pen pen { g, s };
    const auto cx = (float) d.centreX, inX = (float) d.inputX, genX = (float) d.generatorX;
    const auto switchY = (float) d.switchY, contactY = (float) d.contactY, tapY = (float) d.tapY;

    g.setColour (gGuiWhite);
    pen.text ("Input", inX, 94.0f);

    pen.line (inX, 104.0f, inX, tapY);
    pen.line (inX, tapY, cx - 15.0f, contactY);

    pen.line (genX, 116.0f, genX, tapY);
    pen.line (genX, tapY, cx + 15.0f, contactY);

    drawGenerator (pen, genX);

    pen.line (cx, switchY, cx, 174.0f);
    // The lever ends at the generator contact (cx + 15) or the input contact (cx - 15).
    pen.line (cx, switchY, state.inputSwitchToSG ? cx + 15.0f : cx - 15.0f, contactY);
    pen.dot (cx, switchY, 8.0f);

    // Both plugin branches use fixed units rather than Geometry: the left one via x 40 to contact
    // 75, the right one via x 140 to contact 105.
    g.setColour (pluginABaseColor.darker (0.4f));
    pen.line (40.0f, 174.0f, 90.0f, 174.0f);
    pen.line (40.0f, 174.0f, 40.0f, 194.0f);
    const juce::Rectangle<float> pluginBox (30.0f * s, 194.0f * s, 20.0f * s, 40.0f * s);
    g.drawRect (pluginBox, 2.0f);
    drawVerticalText (g, "Plugins", pluginBox, juce::Colours::white, juce::Font (10.0f * s));
    pen.line (40.0f, 234.0f, 40.0f, 344.0f);
    pen.line (40.0f, 344.0f, 75.0f, 344.0f);

    g.setColour (pluginBBaseColor);
    pen.line (90.0f, 174.0f, 140.0f, 174.0f);
    pen.line (140.0f, 344.0f, 105.0f, 344.0f);
    pen.line (140.0f, 174.0f, 140.0f, 344.0f);

    g.setColour (gGuiWhite);
    pen.line (90.0f, 359.0f, 90.0f, 384.0f);
    drawOutputSwitch (pen, state);
    pen.text ("Output", 90.0f, 394.0f);
}
} // namespace SignalFlowDiagram
