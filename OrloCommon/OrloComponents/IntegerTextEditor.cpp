/*
 * Keeps an integer in min ... max behind a text field. setValue and commit are the only writers of
 * value, and both end by redrawing the text through showValue. Typing changes only the text until
 * Return calls commit, which parses the text and then accepts it or falls back to the old value.
 * The wrapper with buttons steps the editor by one through setValue with notification on.
 */
#include "IntegerTextEditor.h"

TextEditorWithMinMaxInt::TextEditorWithMinMaxInt (int minimum, int maximum, int initial, const juce::String& pre,
                                                  const juce::String& suf)
    : juce::TextEditor (juce::String(), 0), min (minimum), max (maximum), prefix (pre), suffix (suf)
{
    setJustification (juce::Justification::centred);
    // notify is false because no callback can be set yet. If initial lies outside the range,
    // setValue refuses it. value then stays 0 and the field keeps its empty text.
    setValue (initial, false);
    onReturnKey = [this] { commit(); };
}

bool TextEditorWithMinMaxInt::setValue (int v, bool notify)
{
    if (v < min || v > max)
        return false;

    value = v;

    if (notify && onValueChange)
        onValueChange (v);

    showValue();
    return true;
}

void TextEditorWithMinMaxInt::showValue()
{
    setText (formatter ? formatter (value) : prefix + juce::String (value) + suffix, false);
}

void TextEditorWithMinMaxInt::commit()
{
    const auto text = getText();
    // Without a parser, the prefix is skipped by its length only and is never compared.
    // getIntValue reads the leading number and ignores the suffix: with prefix "x", the text "x12
    // ms" gives 12. Text with no number gives 0, which is accepted if 0 is in range.
    const auto v = parser ? parser (text) : text.substring (prefix.length()).getIntValue();

    if (min <= v && v <= max)
    {
        value = v;

        if (onValueChange)
            onValueChange (v);
    }

    // This runs whether or not the entry was accepted, so a rejected entry is replaced by the last
    // valid value.
    showValue();
}

TextEditorWithMinMaxIntWithUpDownButton::TextEditorWithMinMaxIntWithUpDownButton (int min, int max, int initial,
                                                                                  const juce::String& prefix,
                                                                                  const juce::String& suffix)
    : editor (min, max, initial, prefix, suffix)
{
    addAndMakeVisible (editor);
    addAndMakeVisible (buttons);

    // setValue refuses steps beyond the range.
    buttons.onUp = [this] { editor.setValue (editor.getValue() + 1, true); };
    buttons.onDown = [this] { editor.setValue (editor.getValue() - 1, true); };
}

void TextEditorWithMinMaxIntWithUpDownButton::resized()
{
    auto area = getLocalBounds();
    buttons.setBounds (area.removeFromRight (buttonsWidth));
    editor.setBounds (area);
}
