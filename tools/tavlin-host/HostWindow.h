#pragma once

#include "XScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A top-level window holding a plug-in's editor, following its size. Like Ardour's plug-in
    window it can give the editor more room than it asks for: never less than leastWidth. */
class HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    HostWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, juce::Point<int> topLeft, int leastWidth = 0);
    ~HostWindow() override;

    /** Screen position of a point given in the editor's own pixels. */
    juce::Point<int> toScreen (juce::Point<float> local) const;
    juce::Image capture() const { return XScreen::grab (getScreenBounds()); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override;

    void paint (juce::Graphics&) override;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int leastWidth;
};
