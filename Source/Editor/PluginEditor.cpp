#include "PluginEditor.h"

#include "Core/PluginProcessor.h"

TavlinAudioProcessorEditor::TavlinAudioProcessorEditor (TavlinAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner)
{
    processor.connection.addListener (this);
    setSize (360, 140);
}

TavlinAudioProcessorEditor::~TavlinAudioProcessorEditor()
{
    processor.connection.removeListener (this);
}

void TavlinAudioProcessorEditor::onConnectionStatusChanged (Connection::State state)
{
    shownState = state;
    repaint();
}

void TavlinAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (31, 31, 31));
    auto area = getLocalBounds().reduced (12);

    g.setColour (juce::Colours::aliceblue);
    g.setFont (22.0f);
    g.drawText ("Tavlin " TAVLIN_VERSION_STRING, area.removeFromTop (32), juce::Justification::centredLeft);

    g.setFont (15.0f);
    const auto role = processor.parameters.isPre ? "Pre" : "Post";
    const auto text = juce::String (role) + "   Gr# " + juce::String (processor.parameters.group + 1)
                      + "   " + Connection::getStateString (shownState);
    g.drawText (text, area.removeFromTop (28), juce::Justification::centredLeft);
}
