#include "TextDrawing.h"

void drawVerticalText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                       juce::Colour colour, const juce::Font& font)
{
    drawVerticalText (g, text, area.getCentre(), area.getHeight(), area.getWidth(), colour, font);
}

void drawVerticalText (juce::Graphics& g, const juce::String& text, const juce::Point<float>& centre,
                       float width, float height, juce::Colour colour, const juce::Font& font)
{
    const auto box = juce::Rectangle<float> (width, height).withCentre (centre);

    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::rotation (-1.5707964f, centre.x, centre.y));
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, juce::Justification::centred, true);
}

int drawTestWithSpecifiedCR (const juce::String& text, juce::Graphics& g, juce::Rectangle<int> area,
                             juce::Justification justification, int lineHeight, int lineGap,
                             const juce::String& heading, int headingWidth)
{
    auto headingColumn = heading.isNotEmpty() ? area.removeFromLeft (headingWidth) : juce::Rectangle<int>();
    int lines = 0;

    auto emitLine = [&] (const juce::String& line)
    {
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

    return lines * (lineHeight + lineGap);
}
