#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A label that reports presses (true for the left button). */
class LabelClickable : public juce::Label
{
public:
    LabelClickable();

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void (bool leftButton)> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelClickable)
};
