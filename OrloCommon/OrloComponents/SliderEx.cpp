/*
 * A slider that lets the base class handle mouse enter and exit first, then reports true or false
 * through the MouseEnterExitCallback hook.
 */
#include "SliderEx.h"

SliderEx::SliderEx (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

void SliderEx::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    notifyMouseEnterExit (true);
}

void SliderEx::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    notifyMouseEnterExit (false);
}
