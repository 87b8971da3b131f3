#pragma once

#include "XScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A top-level window holding a plug-in's editor, following its size. */
class HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    HostWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, juce::Point<int> topLeft);
    ~HostWindow() override;

    /** Screen position of a point given in the editor's own pixels. */
    juce::Point<int> toScreen (juce::Point<float> local) const;
    juce::Image capture() const { return XScreen::grab (getScreenBounds()); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
