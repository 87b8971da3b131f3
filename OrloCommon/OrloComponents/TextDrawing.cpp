/*
 * fontFittingWidth shrinks a font until a string fits a width, and fontFittingArea builds on it to
 * choose between one line and a two-line break at a space. The two drawVerticalText overloads draw
 * text turned a quarter turn counter-clockwise; the rectangle form calls the point form.
 * drawTestWithSpecifiedCR splits text at '/' into stacked lines beside an optional heading column
 * and returns the height it used.
 */
#include "TextDrawing.h"

juce::Font fontFittingWidth (const juce::Font& font, const juce::String& text, float width)
{
    const auto natural = font.getStringWidthFloat (text);

    // The font is never enlarged; empty or zero-width text comes back unchanged.
    if (natural <= width || natural <= 0.0f)
        return font;

    // Widths do not shrink exactly in proportion (hinting, rounding): step down until it fits.
    auto fitted = font.withHeight (font.getHeight() * width / natural);

    // Example: a natural width of 200 at height 20, fitted to a width of 100, starts at height 10.
    // Each further pass shrinks it by 3% while it is still too wide. The loop stops once the
    // height is 1 or slightly below, so the string can still be wider than width.
    while (fitted.getStringWidthFloat (text) > width && fitted.getHeight() > 1.0f)
        fitted = fitted.withHeight (fitted.getHeight() * 0.97f);

    return fitted;
}

juce::Font fontFittingArea (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area)
{
    const auto oneLine = fontFittingWidth (font, text, (float) area.getWidth());
    const auto space = text.lastIndexOfChar (' ');

    // One line is kept if it needed no shrinking or if there is no space to break at.
    if (oneLine.getHeight() >= font.getHeight() || space < 0)
        return oneLine;

    // The longer line of the most even break at a space.
    juce::String longer = text;

    // Every space is tried. Each break is scored by its wider half at the original font, and the
    // narrowest of those halves is the one fitted to the width.
    for (int i = text.indexOfChar (' '); i >= 0; i = text.indexOfChar (i + 1, ' '))
    {
        const auto first = text.substring (0, i), second = text.substring (i + 1);
        const auto wider = font.getStringWidthFloat (first) > font.getStringWidthFloat (second) ? first : second;

        if (font.getStringWidthFloat (wider) < font.getStringWidthFloat (longer))
            longer = wider;
    }

    auto twoLines = fontFittingWidth (font, longer, (float) area.getWidth());

    // Two lines must fit the height, so the font is capped at half the area's height.
    if (twoLines.getHeight() * 2.0f > (float) area.getHeight())
        twoLines = twoLines.withHeight ((float) area.getHeight() / 2.0f);

    // Whichever layout allows the larger font is used.
    return twoLines.getHeight() > oneLine.getHeight() ? twoLines : oneLine;
}

void drawVerticalText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour colour, const juce::Font& font)
{
    // Height is passed as width and width as height, so after the quarter turn the text runs along
    // the area's height.
    drawVerticalText (g, text, area.getCentre(), area.getHeight(), area.getWidth(), colour, font);
}

void drawVerticalText (juce::Graphics& g, const juce::String& text, const juce::Point<float>& centre,
                       float width, float height, juce::Colour colour, const juce::Font& font)
{
    const auto box = juce::Rectangle<float> (width, height).withCentre (centre);

    juce::Graphics::ScopedSaveState save (g);
    // A negative quarter turn is counter-clockwise on screen, so the text reads bottom to top.
    g.addTransform (juce::AffineTransform::rotation (-1.5707964f, centre.x, centre.y));
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, juce::Justification::centred, true);
}

int drawTestWithSpecifiedCR (const juce::String& text, juce::Graphics& g, juce::Rectangle<int> area,
                             juce::Justification justification, int lineHeight, int lineGap,
                             const juce::String& heading, int headingWidth)
{
    // The heading column is cut from the left only when a heading is given.
    auto headingColumn = heading.isNotEmpty() ? area.removeFromLeft (headingWidth) : juce::Rectangle<int>();
    int lines = 0;

    auto emitLine = [&] (const juce::String& line)
    {
        // The heading is drawn once, beside the first line. Later lines only advance the column to
        // keep it level with the text.
        if (lines == 0)
        {
            g.drawText (heading, headingColumn.removeFromTop (lineHeight), justification, true);
            headingColumn.removeFromTop (lineGap);
        }
        else
        {
            headingColumn.removeFromTop (lineHeight + lineGap);
        }

        g.drawText (line, area.removeFromTop (lineHeight), justification, true);
        area.removeFromTop (lineGap);
        ++lines;
    };

    juce::String line;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        // Each '/' ends a line, even an empty one. A trailing '/' emits its line and no empty line
        // after it. Example: "a//b" draws "a", an empty line and "b".
        if (c == '/')
        {
            emitLine (line);
            line.clear();
        }
        else
        {
            line << juce::String::charToString (c);

            if (p.isEmpty())
                emitLine (line);
        }
    }

    // Returns lines times (lineHeight + lineGap), which includes the gap after the last line.
    // Empty text returns 0 and draws nothing, not even the heading.
    return lines * (lineHeight + lineGap);
}
