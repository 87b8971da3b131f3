/*
 * Shared helpers for the GUI tests. They build mouse events and clicks aimed at a component,
 * render a component into a transparent ARGB image, and probe that image by alpha threshold or by
 * colour within a per-channel tolerance. CaseName turns a parameter's name field into the gtest
 * case name.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavlin::test
{
/** A mouse event aimed at component c, as the framework would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position,
                                 juce::Point<float> downPosition = {},
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    // The event and its press share one timestamp, with a click count of 1 and the left button
    // held by default.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, 1, false);
}

/** Press and release at one point. */
inline void click (juce::Component& c, juce::Point<float> p)
{
    // Both events carry p as the down position, so the release is tied to the cell that was
    // pressed.
    c.mouseDown (mouseAt (c, p, p));
    c.mouseUp (mouseAt (c, p, p));
}

inline juce::Image snapshot (juce::Component& c)
{
    // The image is cleared on creation, so any pixel the component does not paint keeps alpha 0.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

inline bool isInked (const juce::Image& image, int x, int y, juce::uint8 minAlpha = 128)
{
    return image.getPixelAt (x, y).getAlpha() >= minAlpha;
}

// The area is half-open: getRight() and getBottom() themselves are not counted.
inline int countInked (const juce::Image& image, juce::Rectangle<int> area, juce::uint8 minAlpha = 32)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getAlpha() >= minAlpha ? 1 : 0;

    return n;
}

inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    // Every channel, alpha included, must be within the tolerance; a difference of exactly 6 still
    // matches.
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

inline int countColour (const juce::Image& image, juce::Colour colour, int tolerance = 6)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += closeTo (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return n;
}
} // namespace tavlin::test

namespace tavlin::test
{
/** Names parameterised cases after their name field. */
struct CaseName
{
    // The case type needs a name field that converts to std::string. gtest only accepts letters,
    // digits and underscores in case names.
    template <typename Case>
    std::string operator() (const testing::TestParamInfo<Case>& p) const
    {
        return p.param.name;
    }
};
} // namespace tavlin::test
