/*
 * Forwards the combo box's mouse entering and leaving to the enter/exit callback, and builds the
 * integer combo box from a parser and a formatter that both keep to min ... max, optionally adding
 * the whole range as items.
 */
#include "ValueComboBox.h"

ComboBoxEx::ComboBoxEx() : juce::ComboBox (juce::String())
{
}

void ComboBoxEx::mouseEnter (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseEnter (e);
    notifyMouseEnterExit (true);
}

void ComboBoxEx::mouseExit (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseExit (e);
    notifyMouseEnterExit (false);
}

IntegerValueComboBox::IntegerValueComboBox (int min, int max, const juce::String& prefix, const juce::String& suffix,
                                            bool fill)
{
    // The parser refuses a value outside min ... max, so typed text above max adds no item and
    // reports nothing.
    parser = [min, max, prefix] (const juce::String& text, int& v)
    {
        // getIntValue reads the leading number, so a typed suffix is ignored.
        v = text.replaceFirstOccurrenceOf (prefix, {}).getIntValue();
        return min <= v && v <= max;
    };

    // A refusal here makes addIfNotThereFromValue return false without adding an item.
    formatter = [min, max, prefix, suffix] (const int& v, juce::String& text)
    {
        if (v < min || v > max)
            return false;

        text = prefix + juce::String (v) + suffix;
        return true;
    };

    if (fill)
        for (int v = min; v <= max; ++v)
            addIfNotThereFromValue (v, false, false);
}
