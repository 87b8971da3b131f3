/*
 * Shrinks a rectangle in two stages, margins and then padding, with each side set separately.
 * Nothing clamps the result, so insets larger than the rectangle give negative sizes.
 */
#include "MarginPaddingSystem.h"

MarginPaddingSystem::MarginPaddingSystem (int margin, int padding)
    : marginTop (margin), marginRight (margin), marginBottom (margin), marginLeft (margin),
      paddingTop (padding), paddingRight (padding), paddingBottom (padding), paddingLeft (padding)
{
}

juce::Rectangle<int> MarginPaddingSystem::getBorderBox (const juce::Rectangle<int>& r) const
{
    return { r.getX() + marginLeft, r.getY() + marginTop,
             r.getWidth() - marginLeft - marginRight, r.getHeight() - marginTop - marginBottom };
}

juce::Rectangle<int> MarginPaddingSystem::getContentBox (const juce::Rectangle<int>& r) const
{
    const auto b = getBorderBox (r);
    // Example: 100 x 50 at (0, 0) with margin 2 and padding 2 gives the border box (2, 2, 96, 46)
    // and the content box (4, 4, 92, 42).
    return { b.getX() + paddingLeft, b.getY() + paddingTop,
             b.getWidth() - paddingLeft - paddingRight, b.getHeight() - paddingTop - paddingBottom };
}
