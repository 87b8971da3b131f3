#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An icon button drawn from path data in the framework's binary path format
    (juce::Path::writePathToStream). Without an "on" path the icon lights up in orloOnColor
    while toggled on. */
class SVGButton : public juce::DrawableButton, public MouseEnterExitCallback
{
public:
    SVGButton (const juce::String& name, const unsigned char* pathData, int pathDataSize,
               const unsigned char* onPathData, int onPathDataSize,
               juce::Colour bg, juce::Colour outline, juce::Colour icon);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void clicked (const juce::ModifierKeys&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Colour bgColour, outlineColour, iconColour;

    /** Draws extra marks over the icon, in the button's coordinates. */
    std::function<void (juce::Graphics&, bool highlighted, bool down)> onPaintOverlay;
    std::function<void (const juce::ModifierKeys&)> onClicked;

private:
    using juce::DrawableButton::clicked;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGButton)
};
