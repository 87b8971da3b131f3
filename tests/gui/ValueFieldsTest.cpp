/*
 * Exercises the integer value widgets: a combo box that parses typed text into an in-range
 * integer, a text field that commits on Return, and that field combined with up/down buttons. Each
 * parameterised suite pairs a case struct with an operator<< for readable names and calls the
 * widget's entry points directly (setText, pressReturn, setValue, click). Every onValueChange call
 * is pushed into a vector, so a test can assert both the reported value and how many times it was
 * reported. pressReturn calls onReturnKey itself, so typed entries commit without running a
 * message loop.
 */
#include "GuiTestHelpers.h"
#include "OrloComponents.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tavlin::test;

namespace
{
// The framework delivers Return through an asynchronous command message to onReturnKey.
void pressReturn (juce::TextEditor& field)
{
    // ASSERT_TRUE only returns from this helper, so the calling test keeps running after the
    // failure is recorded.
    ASSERT_TRUE (field.onReturnKey != nullptr);
    field.onReturnKey();
}

struct ComboCase
{
    const char* name;
    int min, max;
    const char* prefix;
    const char* suffix;
    bool fill;
    const char* typed;
    // An empty optional means the entry must produce no report at all.
    std::optional<int> reported; // empty: refused
    int itemsAfter;
    int selectedIdAfter;
};

std::ostream& operator<< (std::ostream& os, const ComboCase& c) { return os << c.name; }

class IntegerComboTyping : public testing::TestWithParam<ComboCase>
{
};

TEST_P (IntegerComboTyping, ParsesFormatsAndReportsOnce)
{
    const auto& c = GetParam();
    // fill true pre-populates one item for every value from min to max, ids starting at 1.
    IntegerValueComboBox box (c.min, c.max, c.prefix, c.suffix, c.fill);
    box.setEditableText (true);

    std::vector<int> reports;
    box.onValueChange = [&] (const int& v) { reports.push_back (v); };

    // sendNotificationSync delivers the change at once, so reports is complete before the checks.
    box.setText (c.typed, juce::sendNotificationSync);

    if (c.reported)
        EXPECT_EQ (reports, std::vector<int> { *c.reported });
    else
        EXPECT_TRUE (reports.empty());

    EXPECT_EQ (box.getNumItems(), c.itemsAfter);
    EXPECT_EQ (box.getSelectedId(), c.selectedIdAfter);
}

// "3" selects the existing id 3 and the count stays 8. Without fill, "42" adds a single item with
// id 1 and selects it. "12" above 8 and "9" below 10 report nothing and leave the selection at 0.
// A typed prefix or suffix is dropped before parsing.
INSTANTIATE_TEST_SUITE_P (
    Cases, IntegerComboTyping,
    testing::Values (ComboCase { "outOfRangeRefused", 1, 8, "", "", true, "12", std::nullopt, 8, 0 },
                     ComboCase { "existingSelected", 1, 8, "", "", true, "3", 3, 8, 3 },
                     ComboCase { "existingWithSuffixTyped", 1, 8, "", " ch", true, "5", 5, 8, 5 },
                     ComboCase { "newValueAdded", 1, 100, "", "ms", false, "42", 42, 1, 1 },
                     ComboCase { "prefixDropped", 1, 100, "G", "", false, "G7", 7, 1, 1 },
                     ComboCase { "suffixIgnored", 1, 100, "", "ms", false, "42ms", 42, 1, 1 },
                     ComboCase { "belowMinimumRefused", 10, 20, "", "", false, "9", std::nullopt, 0, 0 }),
    CaseName {});

TEST (IntegerValueComboBox, FillAddsEveryValueWithConsecutiveIds)
{
    IntegerValueComboBox box (1, 8, "", "", true);

    ASSERT_EQ (box.getNumItems(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), juce::String (i + 1));
        EXPECT_EQ (box.getEntries()[(size_t) i].value, i + 1);
    }
}

// The existing "custom" item has id 5 and sits at index 0, yet the added 250 receives id 2 at
// index 1, with its text built as prefix + value + suffix.
TEST (IntegerValueComboBox, NewItemGetsTheNextIdAndFormattedText)
{
    IntegerValueComboBox box (0, 1000, "x", "ms", false);
    box.add ("custom", 5);

    // Returns true only when an item was added: 250 the first time. The repeat of 250 and 2000,
    // which is above the maximum of 1000, both return false, so the count stays 2.
    EXPECT_TRUE (box.addIfNotThereFromValue (250, true, false));
    EXPECT_EQ (box.getItemText (1), "x250ms");
    EXPECT_EQ (box.getSelectedId(), 2);

    EXPECT_FALSE (box.addIfNotThereFromValue (250, false, false)) << "already there";
    EXPECT_FALSE (box.addIfNotThereFromValue (2000, true, false)) << "the formatter refuses it";
    EXPECT_EQ (box.getNumItems(), 2);
}

TEST (IntegerValueComboBox, PickingAnItemReportsItsValue)
{
    // Ids 1 to 4 hold values 100 to 103, so selecting id 3 reports 102.
    IntegerValueComboBox box (100, 103, "", "", true);
    std::vector<int> reports;
    box.onValueChange = [&] (const int& v) { reports.push_back (v); };

    box.setSelectedId (3, juce::sendNotificationSync);
    // 101 is already present and this call reports nothing, while the call for 100 with its last
    // argument true reports 100.
    box.addIfNotThereFromValue (101, true, false);
    box.addIfNotThereFromValue (100, true, true);

    EXPECT_EQ (reports, (std::vector<int> { 102, 100 }));
}

struct EditorCase
{
    const char* name;
    const char* prefix;
    const char* suffix;
    const char* typed;
    const char* shownAfter;
    std::optional<int> reported;
};

std::ostream& operator<< (std::ostream& os, const EditorCase& c) { return os << c.name; }

class IntegerFieldCommit : public testing::TestWithParam<EditorCase>
{
};

TEST_P (IntegerFieldCommit, ReturnCommitsValidEntriesAndRestoresInvalidOnes)
{
    const auto& c = GetParam();
    // Range 0 to 100 with a starting value of 10, which the refused cases fall back to.
    TextEditorWithMinMaxInt field (0, 100, 10, c.prefix, c.suffix);
    std::vector<int> reports;
    field.onValueChange = [&] (int v) { reports.push_back (v); };

    // false keeps setText from notifying, so only Return commits the entry.
    field.setText (c.typed, false);
    pressReturn (field);

    EXPECT_EQ (field.getText(), c.shownAfter);

    if (c.reported)
    {
        EXPECT_EQ (reports, std::vector<int> { *c.reported });
        EXPECT_EQ (field.getValue(), *c.reported);
    }
    else
    {
        EXPECT_TRUE (reports.empty());
        EXPECT_EQ (field.getValue(), 10);
    }
}

// "250" and "-1" fall outside 0 to 100 and restore "10ms". With prefix "#", plain "42" loses its
// first character as if it were the prefix and commits 2, while "#42" commits 42.
INSTANTIATE_TEST_SUITE_P (
    Cases, IntegerFieldCommit,
    testing::Values (EditorCase { "outOfRangeRestored", "", "ms", "250", "10ms", std::nullopt },
                     EditorCase { "negativeRestored", "", "ms", "-1", "10ms", std::nullopt },
                     EditorCase { "validCommitted", "", "ms", "42", "42ms", 42 },
                     EditorCase { "typedSuffixIgnored", "", "ms", "42ms", "42ms", 42 },
                     EditorCase { "prefixLengthDropped", "#", "", "42", "#2", 2 },
                     EditorCase { "prefixKept", "#", "", "#42", "#42", 42 }),
    CaseName {});

TEST (TextEditorWithMinMaxInt, ShowsTheInitialValueAndRefusesOutOfRangeSetValue)
{
    TextEditorWithMinMaxInt field (0, 100, 10, "", "ms");
    int reports = 0;
    field.onValueChange = [&] (int) { ++reports; };

    EXPECT_EQ (field.getText(), "10ms");
    // Neither call reports: 101 is refused and leaves the value at 10, and 100 is set with false
    // as its second argument.
    EXPECT_FALSE (field.setValue (101, true));
    EXPECT_EQ (field.getValue(), 10);
    EXPECT_EQ (reports, 0);

    EXPECT_TRUE (field.setValue (100, false));
    EXPECT_EQ (field.getText(), "100ms");
    EXPECT_EQ (reports, 0);
}

TEST (TextEditorWithMinMaxInt, UsesCustomFormatterAndParser)
{
    TextEditorWithMinMaxInt field (1, 8, 1, "", "");
    field.formatter = [] (int v) { return "Group " + juce::String (v); };
    // Takes the text after the last space, so "Group 7" parses to 7 and the formatter shows it
    // unchanged.
    field.parser = [] (const juce::String& t) { return t.fromLastOccurrenceOf (" ", false, false).getIntValue(); };

    field.setText ("Group 7", false);
    pressReturn (field);

    EXPECT_EQ (field.getValue(), 7);
    EXPECT_EQ (field.getText(), "Group 7");
}

struct StepCase
{
    int initial;
    juce::Point<float> press;
    int expectedValue;
    std::vector<int> expectedReports;
};

std::ostream& operator<< (std::ostream& os, const StepCase& c) { return os << "initial " << c.initial << ", press at y " << c.press.y; }

class IntegerFieldSteps : public testing::TestWithParam<StepCase>
{
};

TEST_P (IntegerFieldSteps, UpDownButtonsStepWithinTheRange)
{
    const auto& c = GetParam();
    // Range 0 to 3, so one step up from 3 or down from 0 has nowhere to go.
    TextEditorWithMinMaxIntWithUpDownButton control (0, 3, c.initial, "", "");
    control.setSize (80, 40);
    std::vector<int> reports;
    control.getTextEditor().onValueChange = [&] (int v) { reports.push_back (v); };

    // On an 80 by 40 control the buttons take the right 20 pixels and the editor the left 60, so
    // the presses below are in button-local coordinates.
    ASSERT_EQ (control.getButtons().getBounds(), juce::Rectangle<int> (60, 0, 20, 40));
    ASSERT_EQ (control.getTextEditor().getBounds(), juce::Rectangle<int> (0, 0, 60, 40));

    // y 5 hits the upper half of the 40-pixel buttons (up) and y 35 the lower half (down).
    click (control.getButtons(), c.press);

    EXPECT_EQ (control.getTextEditor().getValue(), c.expectedValue);
    EXPECT_EQ (reports, c.expectedReports);
}

// At either limit the value stays and nothing is reported; inside the range one step moves by 1
// and reports once.
INSTANTIATE_TEST_SUITE_P (Limits, IntegerFieldSteps,
                          testing::Values (StepCase { 3, { 10.0f, 5.0f }, 3, {} },     // up at the maximum
                                           StepCase { 0, { 10.0f, 35.0f }, 0, {} },    // down at the minimum
                                           StepCase { 2, { 10.0f, 5.0f }, 3, { 3 } },  // up
                                           StepCase { 2, { 10.0f, 35.0f }, 1, { 1 } })); // down
} // namespace
