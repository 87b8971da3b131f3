#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button showing only a downward triangle (opens a menu or a panel below). */
class DownTriButton : public juce::TextButton
{
public:
    DownTriButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownTriButton)
};

/** A tab with rounded left corners and an arrow: right when collapsed, left when expanded. */
class ExpansionButton : public juce::TextButton
{
public:
    ExpansionButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionButton)
};
