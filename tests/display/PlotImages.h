#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace tavlin::test
{
inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** Yellow family (signal A): strong red and green, little blue. */
inline bool isSignalA (juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 110;
}

/** Yellow hue at any coverage, anti-aliased edges included. */
inline bool isSignalAHue (juce::Colour c)
{
    return c.getRed() > 40 && std::abs (c.getRed() - c.getGreen()) < 20 && c.getBlue() * 10 < c.getRed() * 6;
}

/** Grid grey: colourless and no brighter than the grid colour. */
inline bool isGridGrey (juce::Colour c)
{
    return c.getRed() > 20 && c.getRed() <= 100 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue();
}

/** Writes an image for a person to look at, under the build's test folder (the tests' working folder). */
inline void keepImage (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("display-images");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Blue family (signal B): blue clearly above red. */
inline bool isSignalB (juce::Colour c)
{
    return c.getBlue() > 90 && c.getBlue() > c.getRed() + 40;
}

inline bool isViolet (juce::Colour c)
{
    return c.getRed() > 150 && c.getBlue() > 150 && c.getGreen() < 150;
}

/** Light grey and white marks: bright and colourless. */
inline bool isBrightGrey (juce::Colour c, int minLevel = 180)
{
    return c.getRed() >= minLevel && std::abs (c.getRed() - c.getBlue()) < 12 && std::abs (c.getRed() - c.getGreen()) < 12;
}

/** First and last row of column x, between rows top and bottom, whose pixel matches. */
inline std::optional<std::pair<int, int>> rowsMatching (const juce::Image& image, int x, int top, int bottom,
                                                        const std::function<bool (juce::Colour)>& matches)
{
    std::optional<std::pair<int, int>> rows;
    for (int y = juce::jmax (0, top); y < juce::jmin (image.getHeight(), bottom); ++y)
        if (matches (image.getPixelAt (x, y)))
            rows = std::pair<int, int> (rows ? rows->first : y, y);
    return rows;
}

inline int countMatching (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& matches)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += matches (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}
} // namespace tavlin::test
