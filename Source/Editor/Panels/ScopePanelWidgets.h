#pragma once

#include "OrloComponents.h"

/** A titled rounded frame that groups controls. The controls are its siblings, placed inside
    getInnerRegion(). Message thread only. */
class FancyFrame : public juce::Component
{
public:
    explicit FancyFrame (const juce::String& title);

    void paint (juce::Graphics&) override;

    /** The frame's bounds in its parent, below the title bar and 2 pixels inside. */
    juce::Rectangle<int> getInnerRegion() const;

    /** Title bar plus the margins above and below the content. */
    static int getFramePartsTotalHeight (float scale);

    juce::String title;

private:
    static int titleHeight (float scale) { return (int) (scale * 12.0f); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FancyFrame)
};

/** A sliding on/off switch: a pill with a white knob at the "on" or "off" end and the state
    written on the other side. Message thread only. */
class SlideToggleButton : public juce::ToggleButton, public MouseEnterExitCallback
{
public:
    SlideToggleButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideToggleButton)
};
