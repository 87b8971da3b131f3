/*
 * Lays out and draws the usage text. A slash inside a step marks a line break. fontFor starts at
 * 12 units times the scale and shrinks the height so that the widest line fits beside the
 * numbering column. paint draws a bold heading, then each numbered step below the previous one.
 */
#include "UsageText.h"

#include "OrloComponents.h"

namespace UsageText
{
namespace
{
// Serves both as the font height and as the width of the numbering column.
constexpr float baseHeight = 12.0f;
} // namespace

const juce::StringArray& steps()
{
    static const juce::StringArray texts { "Choose the 'pre' instance type/and specify the group number.",
                                           "Add another 'post' Tavlin plugin/with the same group number/after the plugin(s) being tested." };
    return texts;
}

int headingWidth (float scale)
{
    return (int) (baseHeight * scale);
}

juce::Font fontFor (int width, float scale)
{
    juce::Font font (baseHeight * scale);
    // Example at scale 1 and width 212: the column takes 12, which leaves a room of 200.
    const auto room = (float) (width - headingWidth (scale));
    float widest = 0.0f;

    for (const auto& step : steps())
        for (const auto& line : juce::StringArray::fromTokens (step, "/", {}))
            widest = juce::jmax (widest, font.getStringWidthFloat (line));

    // With a widest line of 250 in a room of 200, the height becomes 12 × 200 / 250 × 0.98 =
    // 9.408. The widest > 0 test keeps a negative room from dividing by zero.
    if (widest > room && widest > 0.0f)
        font.setHeight (font.getHeight() * room / widest * 0.98f); // widths do not scale exactly with height

    return font;
}

void paint (juce::Graphics& g, juce::Rectangle<int> area, float s)
{
    const auto h = (int) (14.0f * s);
    const auto left = juce::Justification::bottomLeft;
    g.setColour (juce::Colours::white);

    g.setFont (juce::Font (baseHeight * s, juce::Font::bold));
    g.drawText ("Usage : ", area.removeFromTop (h), left, false);

    // The font is chosen from the width left for the steps, and once for all steps, so every step
    // uses the same size.
    g.setFont (fontFor (area.getWidth(), s));
    int number = 1;

    for (const auto& step : steps())
    {
        const auto used = drawTestWithSpecifiedCR (step, g, area, left, h, 0, juce::String (number++) + ". ", headingWidth (s));
        // The area moves down by the height the step used plus a 2-pixel gap before the next step.
        area.removeFromTop (used + 2);
    }
}
} // namespace UsageText
