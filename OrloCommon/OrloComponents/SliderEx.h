#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that reports the mouse entering and leaving (for spot help). */
class SliderEx : public juce::Slider, public MouseEnterExitCallback
{
public:
    SliderEx (juce::Slider::SliderStyle, juce::Slider::TextEntryBoxPosition);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderEx)
};
