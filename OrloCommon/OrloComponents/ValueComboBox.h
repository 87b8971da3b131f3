#pragma once

#include "MouseEnterExitCallback.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** A combo box that reports the mouse entering and leaving (for spot help). */
class ComboBoxEx : public juce::ComboBox, public MouseEnterExitCallback
{
public:
    ComboBoxEx();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxEx)
};

/** A combo box whose items carry values. With editable text, a typed value that the parser
    accepts is added as a new item (through the formatter) and reported like a picked one. */
template <typename ValueType>
class ComboBoxWithValue : public ComboBoxEx
{
public:
    struct Entry
    {
        int id;
        juce::String text;
        ValueType value;
    };

    ComboBoxWithValue()
    {
        onChange = [this] { handleChange(); };
    }

    /** Appends an item; returns its id (ids start at 1). */
    int add (const juce::String& text, ValueType value)
    {
        const auto id = ++nextId;
        entries.push_back ({ id, text, value });
        addItem (text, id);
        return id;
    }

    /** Selects the item holding value, adding it first when the formatter allows the value.
        Returns true only when a new item was added. */
    bool addIfNotThereFromValue (const ValueType& value, bool select, bool notify)
    {
        jassert (formatter != nullptr);
        jassert (parser != nullptr);

        const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;

        if (const auto* existing = findByValue (value))
        {
            if (select)
                setSelectedId (existing->id, notification);

            return false;
        }

        juce::String text;

        if (! formatter || ! formatter (value, text))
            return false;

        const auto id = add (text, value);

        if (select)
            setSelectedId (id, notification);

        return true;
    }

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    std::function<void (const ValueType&)> onValueChange;
    std::function<bool (const juce::String&, ValueType&)> parser;
    std::function<bool (const ValueType&, juce::String&)> formatter;

protected:
    std::vector<Entry> entries;
    int nextId = 0;

private:
    const Entry* findByValue (const ValueType& value) const
    {
        for (const auto& e : entries)
            if (e.value == value)
                return &e;

        return nullptr;
    }

    void handleChange()
    {
        const auto id = getSelectedId();

        for (const auto& e : entries)
        {
            if (e.id == id)
            {
                if (onValueChange)
                    onValueChange (e.value);

                return;
            }
        }

        // No item selected: the user typed text.
        ValueType v {};

        if (parser && parser (getText(), v))
        {
            addIfNotThereFromValue (v, true, false);

            if (onValueChange)
                onValueChange (v);
        }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxWithValue)
};

/** Integer items written prefix + value + suffix, limited to min ... max;
    with fill, every value of the range is added up front (ids 1 ... max - min + 1). */
class IntegerValueComboBox : public ComboBoxWithValue<int>
{
public:
    IntegerValueComboBox (int min, int max, const juce::String& prefix, const juce::String& suffix, bool fill);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntegerValueComboBox)
};
