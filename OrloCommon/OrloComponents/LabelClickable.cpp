/*
 * A label that passes each mouse press to onClick after the label's own handling, with true when
 * the left button is down.
 */
#include "LabelClickable.h"

LabelClickable::LabelClickable() : juce::Label ({}, {})
{
}

void LabelClickable::mouseDown (const juce::MouseEvent& e)
{
    juce::Label::mouseDown (e);

    if (onClick)
        onClick (e.mods.isLeftButtonDown());
}
