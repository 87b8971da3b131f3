#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where every control reports its help text: on mouse enter its text, on exit the empty text.
    Message thread only. */
class SpotHelpViewIF : public juce::Component
{
public:
    /** Stores the text and refreshes the view only when it differs from the current one. */
    virtual void setSpotHelpMessage (const juce::String& text);
    virtual void messageUpdated() = 0;
    virtual juce::String getSpotHelpMessage() const;

protected:
    juce::String message;
};

/** The panel at the right of the window that shows the latest help text. */
class SpotHelpComponent : public SpotHelpViewIF
{
public:
    SpotHelpComponent();

    void messageUpdated() override;
    void resized() override;

    const juce::TextEditor& getTextView() const noexcept { return textView; }

private:
    juce::TextEditor textView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpotHelpComponent)
};
