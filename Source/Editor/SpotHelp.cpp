/*
 * Holds the latest spot-help text and shows it in a read-only, word-wrapped text editor that fills
 * the panel. A new text is stored, handed to the view through messageUpdated, and repainted.
 * resized scales the font with the enclosing editor's scale percent and reapplies it to the text
 * already shown.
 */
#include "SpotHelp.h"

#include "PluginEditor.h"

void SpotHelpViewIF::setSpotHelpMessage (const juce::String& text)
{
    // Hover enter and exit often repeat a text, so an equal text leaves the view and its repaint
    // alone.
    if (text == message)
        return;

    message = text;
    messageUpdated();
    repaint();
}

juce::String SpotHelpViewIF::getSpotHelpMessage() const
{
    return message;
}

SpotHelpComponent::SpotHelpComponent()
{
    textView.setReadOnly (true);
    textView.setMultiLine (true, true);
    textView.setCaretVisible (false);
    addAndMakeVisible (textView);
}

void SpotHelpComponent::messageUpdated()
{
    textView.setText (message, true);
}

void SpotHelpComponent::resized()
{
    auto s = 1.0f;

    // With no enclosing editor the scale stays 1 and the font is 15; at 150 percent it is 22.5.
    if (auto* editor = findParentComponentOfClass<TavlinAudioProcessorEditor>())
        s = (float) editor->getScalePercent() / 100.0f;

    // setFont only affects text added later, so the current text takes the new font too.
    textView.setFont (juce::Font (15.0f * s));
    textView.applyFontToAllText (juce::Font (15.0f * s));
    textView.setBounds (getLocalBounds());
}
