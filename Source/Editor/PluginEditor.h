#pragma once

#include "Exchange/Connection.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavlinAudioProcessor;

/** The plug-in window. For now a small face with the product name, the version and the
    pairing state; the analyzer faces build on it. */
class TavlinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public ConnectionStatusListener
{
public:
    explicit TavlinAudioProcessorEditor (TavlinAudioProcessor& processor);
    ~TavlinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void onConnectionStatusChanged (Connection::State state) override;

    Connection::State getShownState() const noexcept { return shownState; }

private:
    TavlinAudioProcessor& processor;
    Connection::State shownState = Connection::idle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavlinAudioProcessorEditor)
};
