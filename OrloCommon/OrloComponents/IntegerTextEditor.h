#pragma once

#include "ContiguousButtons.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A text field for an integer in min ... max shown as prefix + value + suffix.
    Return commits the typed text; an invalid entry is replaced by the last valid value. */
class TextEditorWithMinMaxInt : public juce::TextEditor
{
public:
    TextEditorWithMinMaxInt (int min, int max, int initial, const juce::String& prefix, const juce::String& suffix);

    /** Refuses (returns false, changes nothing) a value outside the range. */
    bool setValue (int v, bool notify);
    int getValue() const noexcept { return value; }

    std::function<void (int)> onValueChange;
    /** Optional; replaces prefix + value + suffix. */
    std::function<juce::String (int)> formatter;
    /** Optional; replaces dropping the prefix's length and reading the number. */
    std::function<int (const juce::String&)> parser;

private:
    void commit();
    void showValue();

    int value = 0;
    int min, max;
    juce::String prefix, suffix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithMinMaxInt)
};

/** TextEditorWithMinMaxInt with a column of up/down step buttons on its right. */
class TextEditorWithMinMaxIntWithUpDownButton : public juce::Component
{
public:
    TextEditorWithMinMaxIntWithUpDownButton (int min, int max, int initial, const juce::String& prefix,
                                             const juce::String& suffix);

    TextEditorWithMinMaxInt& getTextEditor() noexcept { return editor; }
    UpDownButtons& getButtons() noexcept { return buttons; }

    void resized() override;

    static constexpr int buttonsWidth = 20;

private:
    TextEditorWithMinMaxInt editor;
    UpDownButtons buttons { 2.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithMinMaxIntWithUpDownButton)
};
