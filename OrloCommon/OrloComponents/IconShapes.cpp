/*
 * Builds icons as vector paths in coordinates of about 0 to 24, and draws two bitmaps at run time.
 * Line work is turned into outlines by stroked, so each icon can be filled in one colour; the
 * winding rule decides which overlaps become holes. all() returns a static table pairing each
 * icon's name with its builder. The logo and cursor are drawn into new transparent ARGB images on
 * each call.
 */
#include "IconShapes.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Turns a centre line into a closed outline of the given width, with rounded joins and ends, so
// line art can be filled together with solid shapes.
juce::Path stroked (const juce::Path& centreLine, float width)
{
    juce::Path outline;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, centreLine);
    return outline;
}

juce::Path arrowHead (juce::Point<float> tip, float angle, float size)
{
    // A triangle pointing along angle (radians, 0 = right, clockwise positive in screen space).
    const juce::Point<float> dir (std::cos (angle), std::sin (angle));
    // normal is dir turned a quarter turn. The base corners sit 0.6 * size to either side, so size
    // 6 gives a base 7.2 wide, 6 behind the tip.
    const juce::Point<float> normal (-dir.y, dir.x);
    const auto base = tip - dir * size;

    juce::Path p;
    p.addTriangle (tip, base + normal * (size * 0.6f), base - normal * (size * 0.6f));
    return p;
}

juce::Path speaker()
{
    juce::Path p;
    p.startNewSubPath (3.0f, 9.0f);
    p.lineTo (7.0f, 9.0f);
    p.lineTo (12.0f, 4.5f);
    p.lineTo (12.0f, 19.5f);
    p.lineTo (7.0f, 15.0f);
    p.lineTo (3.0f, 15.0f);
    p.closeSubPath();
    return p;
}

juce::Path config()
{
    juce::Path gear;
    const int teeth = 8;
    const juce::Point<float> c (12.0f, 12.0f);

    for (int i = 0; i < teeth * 4; ++i)
    {
        // Four corners per tooth: two on the tip circle, two on the root circle.
        const auto a = (float) i / (float) (teeth * 4) * 2.0f * pi;
        // Of every four points, the first two lie on the tip circle (radius 11) and the next two
        // on the root circle (8.5). Eight teeth give 32 points, 11.25 degrees apart.
        const auto r = (i % 4 == 0 || i % 4 == 1) ? 11.0f : 8.5f;
        const auto p = c.getPointOnCircumference (r, a);

        if (i == 0)
            gear.startNewSubPath (p);
        else
            gear.lineTo (p);
    }

    gear.closeSubPath();
    gear.addEllipse (8.5f, 8.5f, 7.0f, 7.0f);
    gear.setUsingNonZeroWinding (false); // the inner circle is a hole
    return gear;
}

// A hook: a straight top line runs right, curves down and comes back left. The head at (2.5, 9)
// points left along the top line, and mirroring maps x to 24 - x for redo.
juce::Path undoArrow (bool mirrored)
{
    juce::Path line;
    line.startNewSubPath (6.0f, 9.0f);
    line.lineTo (14.0f, 9.0f);
    line.cubicTo (18.5f, 9.0f, 21.0f, 12.0f, 21.0f, 14.5f);
    line.cubicTo (21.0f, 17.0f, 18.5f, 20.0f, 14.0f, 20.0f);
    line.lineTo (8.0f, 20.0f);

    auto icon = stroked (line, 2.2f);
    icon.addPath (arrowHead ({ 2.5f, 9.0f }, pi, 6.0f));
    // Non-zero winding keeps filled the stretch where the head and the stroke overlap, from x = 6
    // to 8.5.
    icon.setUsingNonZeroWinding (true);

    if (mirrored)
        icon.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));

    return icon;
}

juce::Path undo() { return undoArrow (false); }
juce::Path redo() { return undoArrow (true); }

juce::Path power()
{
    juce::Path arc;
    // With angle 0 at twelve o'clock, the arc from 0.22 * pi to 1.78 * pi leaves a gap at the top,
    // where the bar goes.
    arc.addCentredArc (12.0f, 13.0f, 8.0f, 8.0f, 0.0f, 0.22f * pi, 1.78f * pi, true);

    juce::Path bar;
    bar.startNewSubPath (12.0f, 2.5f);
    bar.lineTo (12.0f, 11.5f);

    auto icon = stroked (arc, 2.2f);
    icon.addPath (stroked (bar, 2.2f));
    return icon;
}

juce::Path cursorWithHelp()
{
    juce::Path pointer;
    pointer.startNewSubPath (3.0f, 2.0f);
    pointer.lineTo (3.0f, 19.0f);
    pointer.lineTo (7.0f, 15.0f);
    pointer.lineTo (10.0f, 21.5f);
    pointer.lineTo (12.5f, 20.5f);
    pointer.lineTo (9.5f, 14.0f);
    pointer.lineTo (15.0f, 14.0f);
    pointer.closeSubPath();

    juce::Path question;
    question.addCentredArc (18.5f, 5.5f, 3.0f, 3.0f, 0.0f, -0.45f * pi, 0.75f * pi, true);
    question.lineTo (18.5f, 10.0f);

    // The pointer stays a filled shape, while the question mark's arc and drop are stroked and its
    // dot is a separate small disc.
    auto icon = pointer;
    icon.addPath (stroked (question, 1.6f));
    icon.addEllipse (17.6f, 11.8f, 1.8f, 1.8f);
    return icon;
}

juce::Path latencyComp()
{
    // A stopwatch: how long the chain delays the signal.
    juce::Path ring;
    ring.addEllipse (4.0f, 5.5f, 16.0f, 16.0f);

    juce::Path hand;
    // Both hands start at (12, 13.5), the ring's centre: one points up and one to the lower right.
    hand.startNewSubPath (12.0f, 13.5f);
    hand.lineTo (12.0f, 8.5f);
    hand.startNewSubPath (12.0f, 13.5f);
    hand.lineTo (15.5f, 15.5f);

    juce::Path crown;
    crown.startNewSubPath (10.0f, 2.5f);
    crown.lineTo (14.0f, 2.5f);
    crown.startNewSubPath (12.0f, 2.5f);
    crown.lineTo (12.0f, 5.0f);
    crown.startNewSubPath (18.5f, 5.5f);
    crown.lineTo (20.0f, 7.0f);

    auto icon = stroked (ring, 2.0f);
    icon.addPath (stroked (hand, 1.8f));
    icon.addPath (stroked (crown, 1.8f));
    return icon;
}

juce::Path gainMatch()
{
    // Two level bars of equal height.
    juce::Path p;
    p.addRectangle (5.0f, 8.0f, 5.0f, 13.0f);
    p.addRectangle (14.0f, 8.0f, 5.0f, 13.0f);
    p.addRectangle (3.0f, 4.0f, 18.0f, 2.0f);
    return p;
}

juce::Path muteNotMuted()
{
    juce::Path waves;
    // Arcs from 0.2 * pi to 0.8 * pi lie on the right of the centre, so both waves face away from
    // the speaker's cone.
    waves.addCentredArc (12.0f, 12.0f, 4.0f, 4.0f, 0.0f, 0.2f * pi, 0.8f * pi, true);
    waves.addCentredArc (12.0f, 12.0f, 8.0f, 8.0f, 0.0f, 0.2f * pi, 0.8f * pi, true);

    auto icon = speaker();
    icon.addPath (stroked (waves, 1.8f));
    return icon;
}

juce::Path muteMuted()
{
    juce::Path cross;
    cross.startNewSubPath (15.0f, 9.0f);
    cross.lineTo (21.0f, 15.0f);
    cross.startNewSubPath (21.0f, 9.0f);
    cross.lineTo (15.0f, 15.0f);

    auto icon = speaker();
    icon.addPath (stroked (cross, 2.0f));
    return icon;
}

juce::Path phaseInvert()
{
    // The slashed circle used on mixing desks for polarity.
    juce::Path ring;
    ring.addEllipse (5.0f, 5.0f, 14.0f, 14.0f);

    juce::Path slash;
    slash.startNewSubPath (5.0f, 21.0f);
    slash.lineTo (19.0f, 3.0f);

    auto icon = stroked (ring, 2.0f);
    icon.addPath (stroked (slash, 2.0f));
    return icon;
}

juce::Path waveFormMode()
{
    juce::Path wave;

    // The 41 points span x from 2 to 22 and trace two full sine periods (4 * pi) with amplitude 7
    // around y = 12.
    for (int i = 0; i <= 40; ++i)
    {
        const auto x = 2.0f + 20.0f * (float) i / 40.0f;
        const auto y = 12.0f - 7.0f * std::sin ((float) i / 40.0f * 4.0f * pi);

        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }

    return stroked (wave, 1.8f);
}

juce::Path envMode()
{
    // A filled band: the waveform reduced to its minimum and maximum per column.
    juce::Path band;
    const int n = 40;

    // top(t) is the upper edge: at t = 0 it is 12 - 9 = 3, and it decays toward 10, reaching about
    // 9.65 at t = 1.
    auto top = [] (float t) { return 12.0f - (2.0f + 7.0f * std::exp (-3.0f * t)); };

    for (int i = 0; i <= n; ++i)
    {
        const auto t = (float) i / (float) n;
        const juce::Point<float> p (2.0f + 20.0f * t, top (t));

        if (i == 0)
            band.startNewSubPath (p);
        else
            band.lineTo (p);
    }

    // The lower edge mirrors the upper one about y = 12 (24 - top), walked backwards so the
    // outline closes into one band.
    for (int i = n; i >= 0; --i)
    {
        const auto t = (float) i / (float) n;
        band.lineTo (2.0f + 20.0f * t, 24.0f - top (t));
    }

    band.closeSubPath();
    return band;
}

juce::Path close()
{
    juce::Path cross;
    cross.startNewSubPath (8.0f, 8.0f);
    cross.lineTo (16.0f, 16.0f);
    cross.startNewSubPath (16.0f, 8.0f);
    cross.lineTo (8.0f, 16.0f);

    juce::Path icon;
    icon.addEllipse (1.0f, 1.0f, 22.0f, 22.0f);
    icon.addPath (stroked (cross, 2.4f));
    icon.setUsingNonZeroWinding (false); // the cross is cut out of the disc
    return icon;
}
} // namespace

namespace IconShapes
{
const std::vector<Entry>& all()
{
    // Built once on the first call and shared afterwards; the order here is the order callers see.
    static const std::vector<Entry> icons {
        { "configSVGData", config },
        { "undoIconSVGData", undo },
        { "redoIconSVGData", redo },
        { "powerButtonSVGData", power },
        { "cursorWithHelpIconSVGData", cursorWithHelp },
        { "latencyCompData", latencyComp },
        { "gainMatchData", gainMatch },
        { "muteButtonOnNotMuted", muteNotMuted },
        { "muteButtonOnMuted", muteMuted },
        { "phaseInvertIconSvg", phaseInvert },
        { "waveFromModeSvg", waveFormMode },
        { "envModeSvg", envMode },
        { "closeButtonSVGData", close },
    };

    return icons;
}

juce::Image makeLogoImage()
{
    // The mark and both words are placed at fixed pixel positions, so the layout depends on this
    // 341x50 size.
    juce::Image image (juce::Image::ARGB, 341, 50, true);
    juce::Graphics g (image);
    const auto white = juce::Colour (0xfff0f4f8);
    const auto accent = juce::Colour (0xff00afff);

    // The mark: an "O" with a small orbiting dot.
    juce::Path ring;
    ring.addEllipse (6.0f, 6.0f, 38.0f, 38.0f);
    g.setColour (accent);
    g.strokePath (ring, juce::PathStrokeType (5.0f));
    g.setColour (white);
    // The dot is centred at (36, 10), about 18.6 from the ring's centre (25, 25) against a radius
    // of 19, so it sits on the ring.
    g.fillEllipse (30.0f, 4.0f, 12.0f, 12.0f);

    g.setColour (white);
    g.setFont (juce::Font (30.0f, juce::Font::bold));
    g.drawText ("ORLO", juce::Rectangle<int> (56, 4, 120, 42), juce::Justification::centredLeft, false);

    g.setColour (white.withAlpha (0.7f));
    g.setFont (juce::Font (30.0f, juce::Font::plain));
    g.drawText ("AUDIO", juce::Rectangle<int> (160, 4, 180, 42), juce::Justification::centredLeft, false);

    return image;
}

juce::Image makeNotPermittedCursorImage()
{
    // The sign, a circle with a diagonal from top left to bottom right, is stroked twice: a wide
    // dark pass first, then a narrower red pass on top.
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);

    juce::Path sign;
    sign.addEllipse (5.0f, 5.0f, 22.0f, 22.0f);
    sign.startNewSubPath (8.5f, 8.5f);
    sign.lineTo (23.5f, 23.5f);

    // A dark halo keeps the red sign readable on red or light backgrounds.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (sign, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xffe53935));
    g.strokePath (sign, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    return image;
}
} // namespace IconShapes
