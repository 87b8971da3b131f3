/*
 * Builds an icon button from binary path data. The normal and toggled-on drawables are made once
 * in the constructor and handed to the base button, which fits them to its bounds. paintButton
 * layers, in order, an optional background fill, the base drawing, an optional one-pixel outline
 * and the onPaintOverlay hook. Clicks and mouse enter and exit go to the base first, then to
 * onClicked and the MouseEnterExitCallback hook.
 */
#include "SVGButton.h"

#include "Palette.h"

namespace
{
juce::DrawablePath makeIcon (const unsigned char* data, int size, juce::Colour colour)
{
    juce::Path path;
    // Reads data in the format written by juce::Path::writePathToStream.
    path.loadPathFromData (data, (size_t) size);

    juce::DrawablePath icon;
    icon.setPath (path);
    icon.setFill (colour);
    return icon;
}
} // namespace

SVGButton::SVGButton (const juce::String& name, const unsigned char* pathData, int pathDataSize,
                      const unsigned char* onPathData, int onPathDataSize,
                      juce::Colour bg, juce::Colour outline, juce::Colour icon)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted),
      bgColour (bg),
      outlineColour (outline),
      iconColour (icon)
{
    const auto normal = makeIcon (pathData, pathDataSize, iconColour);
    // Without separate on data, the same shape is filled in orloOnColor instead of iconColour.
    const auto on = onPathData != nullptr ? makeIcon (onPathData, onPathDataSize, iconColour)
                                          : makeIcon (pathData, pathDataSize, orloOnColor);

    // Only the normal image and the normal-on image (the fifth slot) are set.
    setImages (&normal, nullptr, nullptr, nullptr, &on);
    setEdgeIndent (4);
}

void SVGButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Transparent black means no fill; the outline below uses the same test.
    if (bgColour != juce::Colours::transparentBlack)
        g.fillAll (bgColour);

    juce::DrawableButton::paintButton (g, highlighted, down);

    if (outlineColour != juce::Colours::transparentBlack)
    {
        g.setColour (outlineColour);
        g.drawRect (getLocalBounds(), 1);
    }

    if (onPaintOverlay)
        onPaintOverlay (g, highlighted, down);
}

void SVGButton::clicked (const juce::ModifierKeys& modifiers)
{
    juce::DrawableButton::clicked (modifiers);

    if (onClicked)
        onClicked (modifiers);
}

void SVGButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseEnter (e);
    notifyMouseEnterExit (true);
}

void SVGButton::mouseExit (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseExit (e);
    notifyMouseEnterExit (false);
}
