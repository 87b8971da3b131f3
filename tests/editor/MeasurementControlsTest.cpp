/*
 * These tests drive the editor's measurement controls and check what each one writes. They cover
 * the signal flow diagram's hot spots under each analysis mode, the output switch and gain match
 * popup menus (flattened by MenuEntries into text rows and actions), the 2x2 channel selector, the
 * latency label's display and text entry, and the buttons and sliders that set processor
 * parameters or raise request flags. Each test opens a window through the fixture and acts on one
 * control. It then checks the processor's parameters or flags, the group's shared signalling
 * slots, or the spot help text.
 */
#include "EditorFixture.h"

namespace
{
using namespace tavlin::test;
using SignalFlowDiagram::HotSpot;

// Hot spot centres in unscaled diagram coordinates, the same points hitTest maps to these spots at
// scale 1.
const juce::Point<float> outputSwitch { 90.0f, 351.5f };
const juce::Point<float> inputSwitch { 90.0f, 142.5f };
const juce::Point<float> generatorIcon { 115.0f, 104.0f };

// One hot spot under one analysis mode, where enabled means a click there acts in that mode.
struct HotSpotCase
{
    std::string name;
    int mode;
    juce::Point<float> where;
    bool enabled;
};

class DiagramHotSpot : public EditorFixture, public testing::WithParamInterface<HotSpotCase>
{
protected:
    // Opens a post window with analyzers at 150 percent in the case's mode, then clears the
    // group's signal word, so signalWord() shows only what this test's click raises.
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (false, true, 150);
        editor->configureMeasurementEquipment (GetParam().mode, false);
        TavlinAudioProcessor::genericSignalling[group].store (0);
    }

    /** What a left click changed: the output blade, the input switch, the generator panel. */
    std::tuple<bool, bool, bool> state()
    {
        // The three things a click on a hot spot can change, compared as a whole before and after.
        return { processor.parameters.bypassIngredients, processor.parameters.currentModeRecord().shared.inputSwitchToSG,
                 recorders.generator->isVisible() };
    }
};

// Hovering 14 units from the centre, inside the 15-unit radius, shows a hand cursor where a click
// would act and the not-permitted cursor elsewhere. A click changes the state exactly when
// enabled, and only an input switch click leaves SignalInputSwitch in the signal word.
TEST_P (DiagramHotSpot, CursorShowsWhetherAClickActs)
{
    const auto& c = GetParam();
    // Near the rim of the circle (radius 15 units) still counts.
    editor->mouseMove (at (c.where + juce::Point<float> (14.0f, 0.0f)));

    if (c.enabled)
        EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    else
        EXPECT_EQ (editor->getMouseCursor(), editor->getNotPermittedCursor());

    const auto before = state();
    editor->mouseDown (at (c.where));
    EXPECT_EQ (state() != before, c.enabled);
    EXPECT_EQ (signalWord() == SignalInputSwitch, c.enabled && c.where == inputSwitch);

    // A point away from every hot spot has to give back the normal cursor.
    editor->mouseMove (at ({ 10.0f, 380.0f }));
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// Spectrum mode enables all three spots and oscilloscope the input switch. Frequency response
// enables none, and the dynamics test only the generator icon.
INSTANTIATE_TEST_SUITE_P (
    Modes, DiagramHotSpot,
    testing::Values (HotSpotCase { "spectrumOutput", AnalysisSpectrum, outputSwitch, true },
                     HotSpotCase { "spectrumInput", AnalysisSpectrum, inputSwitch, true },
                     HotSpotCase { "spectrumGenerator", AnalysisSpectrum, generatorIcon, true },
                     HotSpotCase { "oscilloscopeInput", AnalysisOscilloscope, inputSwitch, true },
                     HotSpotCase { "frequencyResponseOutput", AnalysisFrequencyResponse, outputSwitch, false },
                     HotSpotCase { "frequencyResponseInput", AnalysisFrequencyResponse, inputSwitch, false },
                     HotSpotCase { "frequencyResponseGenerator", AnalysisFrequencyResponse, generatorIcon, false },
                     HotSpotCase { "dynamicsOutput", AnalysisDynamicsTest, outputSwitch, false },
                     HotSpotCase { "dynamicsInput", AnalysisDynamicsTest, inputSwitch, false },
                     HotSpotCase { "dynamicsGenerator", AnalysisDynamicsTest, generatorIcon, true }),
    CaseName());

TEST_F (EditorFixture, HotSpotsEndAtTheirRadius)
{
    SignalFlowDiagram::Geometry g;
    // At scale 2 both the point and the radius double: 351.5 + 14.9 = 366.4 becomes 732.8 and
    // still hits, while 351.5 + 15.5 = 367 becomes 734 and misses.
    EXPECT_EQ (SignalFlowDiagram::hitTest ({ 90.0f * 2, (351.5f + 14.9f) * 2 }, 2.0f, g), HotSpot::outputSwitch);
    EXPECT_EQ (SignalFlowDiagram::hitTest ({ 90.0f * 2, (351.5f + 15.5f) * 2 }, 2.0f, g), HotSpot::none);
    EXPECT_EQ (SignalFlowDiagram::hitTest ({ 115.0f, 104.0f - 14.0f }, 1.0f, g), HotSpot::generatorIcon);
    EXPECT_EQ (SignalFlowDiagram::hitTest ({ 90.0f, 142.5f }, 1.0f, g), HotSpot::inputSwitch);
}

// A click on the input switch stores the new value in the mode's record and in the group's int
// slot before the signal word is raised, and a second click stores 0.
TEST_F (EditorFixture, InputSwitchPublishesValueBeforeSignal)
{
    auto& e = open (false, true, 200);
    e.configureMeasurementEquipment (AnalysisOscilloscope, false);

    e.mouseDown (at (inputSwitch));
    EXPECT_TRUE (processor.parameters.parameterForMode[AnalysisOscilloscope]->shared.inputSwitchToSG);
    EXPECT_EQ (TavlinAudioProcessor::intSignalling[group].load(), 1);
    EXPECT_EQ (signalWord(), (uint32_t) SignalInputSwitch);

    e.mouseDown (at (inputSwitch));
    EXPECT_EQ (TavlinAudioProcessor::intSignalling[group].load(), 0);

    // A right click on the input switch does nothing.
    TavlinAudioProcessor::genericSignalling[group].store (0);
    e.mouseDown (at (inputSwitch, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (signalWord(), 0u);
}

TEST_F (EditorFixture, OutputSwitchLeftClickActsOnlyInSelectMode)
{
    auto& e = open();

    // In Mix and Difference a left click leaves bypassIngredients unchanged at false.
    for (const auto mode : { OutMix, OutDifference })
    {
        processor.parameters.outMixMode = mode;
        e.mouseDown (at (outputSwitch));
        EXPECT_FALSE (processor.parameters.bypassIngredients) << mode;
    }

    processor.parameters.outMixMode = OutSelect;
    e.mouseDown (at (outputSwitch));
    EXPECT_TRUE (processor.parameters.bypassIngredients);
    e.mouseDown (at (outputSwitch));
    EXPECT_FALSE (processor.parameters.bypassIngredients);
}

/** Menu entries as (text, enabled, ticked), and their actions by text. */
struct MenuEntries
{
    // Flattens a menu into rows: a section header as "[text]", a separator as "---", and an item
    // as its text plus " (disabled)" or " (ticked)". An item "Processed " that is ticked becomes
    // "Processed  (ticked)", with two spaces.
    explicit MenuEntries (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                rows.push_back ("[" + item.text.toStdString() + "]");
            else if (item.isSeparator)
                rows.push_back ("---");
            else
            {
                rows.push_back (item.text.toStdString() + (item.isEnabled ? "" : " (disabled)") + (item.isTicked ? " (ticked)" : ""));
                // Keyed by the exact item text, trailing spaces included; if two items share a
                // text, the later one's action is kept.
                actions[item.text.toStdString()] = item.action;
            }
        }
    }

    // at() throws std::out_of_range for a text the menu did not have.
    void choose (const std::string& text) { actions.at (text)(); }

    std::vector<std::string> rows;
    std::map<std::string, std::function<void()>> actions;
};

struct OutputMenuCase
{
    std::string name;
    int mode;
    std::vector<std::string> rows;
};

class OutputSwitchMenu : public EditorFixture, public testing::WithParamInterface<OutputMenuCase>
{
};

// The current mode is the only ticked row, and choosing Diff, Mix, then Select sets each mode in
// turn.
TEST_P (OutputSwitchMenu, TicksTheCurrentModeAndSetsTheChosenOne)
{
    processor.parameters.outMixMode = GetParam().mode;
    auto& e = open();
    MenuEntries menu (e.createOutputSwitchMenu());
    EXPECT_EQ (menu.rows, GetParam().rows);

    menu.choose ("Diff ");
    EXPECT_EQ (processor.parameters.outMixMode, OutDifference);
    menu.choose ("Mix ");
    EXPECT_EQ (processor.parameters.outMixMode, OutMix);
    menu.choose ("Select");
    EXPECT_EQ (processor.parameters.outMixMode, OutSelect);
}

INSTANTIATE_TEST_SUITE_P (
    Modes, OutputSwitchMenu,
    testing::Values (OutputMenuCase { "select", OutSelect, { "Select (ticked)", "Diff ", "Mix " } },
                     OutputMenuCase { "difference", OutDifference, { "Select", "Diff  (ticked)", "Mix " } },
                     OutputMenuCase { "mix", OutMix, { "Select", "Diff ", "Mix  (ticked)" } }),
    CaseName());

struct GainMenuCase
{
    std::string name;
    bool contiguous, targetIsPost;
    std::vector<std::string> rows;
};

class GainMatchMenu : public EditorFixture, public testing::WithParamInterface<GainMenuCase>
{
};

// Without contiguous mode the menu offers Start with Reset disabled; with it, Stop and an enabled
// Reset. The target section ticks Bypassed or Processed.
TEST_P (GainMatchMenu, OffersStartStopResetAndTarget)
{
    processor.parameters.gainMatchContiguousMode = GetParam().contiguous;
    processor.parameters.gainMatchTargetIsPost = GetParam().targetIsPost;
    auto& e = open();
    MenuEntries menu (e.createGainMatchMenu());
    EXPECT_EQ (menu.rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P (
    States, GainMatchMenu,
    testing::Values (GainMenuCase { "oneShotProcessed", false, true,
                                    { "[Contiguous Mode]", "Start", "Reset  (disabled)", "---", "[Target]", "Bypassed ", "Processed  (ticked)" } },
                     GainMenuCase { "contiguousBypassed", true, false,
                                    { "[Contiguous Mode]", "Stop", "Reset ", "---", "[Target]", "Bypassed  (ticked)", "Processed " } }),
    CaseName());

TEST_F (EditorFixture, GainMatchMenuActions)
{
    auto& e = open();

    // exchange (false) reads the reset request and clears it, so each later check sees only a
    // request raised after it.
    MenuEntries (e.createGainMatchMenu()).choose ("Start");
    EXPECT_TRUE (processor.parameters.gainMatchContiguousMode);
    EXPECT_TRUE (processor.gainMatchResetRequest.exchange (false));

    MenuEntries (e.createGainMatchMenu()).choose ("Reset ");
    EXPECT_TRUE (processor.gainMatchResetRequest.exchange (false));

    // Stop clears contiguous mode and raises no reset request.
    MenuEntries (e.createGainMatchMenu()).choose ("Stop");
    EXPECT_FALSE (processor.parameters.gainMatchContiguousMode);
    EXPECT_FALSE (processor.gainMatchResetRequest.load()) << "stopping asks for no new measurement";

    MenuEntries (e.createGainMatchMenu()).choose ("Bypassed ");
    EXPECT_FALSE (processor.parameters.gainMatchTargetIsPost);
    MenuEntries (e.createGainMatchMenu()).choose ("Processed ");
    EXPECT_TRUE (processor.parameters.gainMatchTargetIsPost);
}

// The menus are built, then the window is destroyed before their actions run. Choosing afterwards
// must leave the parameters as they were.
TEST_F (EditorFixture, MenuActionsOutliveTheWindowSafely)
{
    auto& e = open();
    MenuEntries gain (e.createGainMatchMenu());
    MenuEntries output (e.createOutputSwitchMenu());
    editor.reset();

    gain.choose ("Start");
    output.choose ("Mix ");
    EXPECT_FALSE (processor.parameters.gainMatchContiguousMode);
    EXPECT_EQ (processor.parameters.outMixMode, OutSelect);
}

// Clicks as (column, row) cells of the 2x2 selector; lit is the highlighted cell, with (-1, -1)
// meaning none.
struct ChannelCase
{
    std::string name;
    std::vector<std::pair<int, int>> clicks;
    int outChannelMode;
    std::pair<int, int> lit;
};

class ChannelSelector : public EditorFixture, public testing::WithParamInterface<ChannelCase>
{
};

TEST_P (ChannelSelector, MapsCellsToChannelViews)
{
    auto& selector = open().getControls().channelSelector;

    // Clicks each cell's centre: for a selector 40 wide, column 1 gives x = 1.5 * 40 / 2 = 30.
    for (const auto& [col, row] : GetParam().clicks)
        click (selector, { ((float) col + 0.5f) * (float) selector.getWidth() / 2.0f,
                           ((float) row + 0.5f) * (float) selector.getHeight() / 2.0f });

    EXPECT_EQ (processor.parameters.outChannelMode, GetParam().outChannelMode);
    EXPECT_EQ (selector.getSelected(), GetParam().lit);
}

// Clicking the selected cell again deselects it and returns to stereo.
INSTANTIATE_TEST_SUITE_P (
    Cells, ChannelSelector,
    testing::Values (ChannelCase { "left", { { 0, 0 } }, ChannelLeft, { 0, 0 } },
                     ChannelCase { "right", { { 1, 0 } }, ChannelRight, { 1, 0 } },
                     ChannelCase { "mid", { { 0, 1 } }, ChannelMid, { 0, 1 } },
                     ChannelCase { "side", { { 1, 1 } }, ChannelSide, { 1, 1 } },
                     ChannelCase { "leftThenSide", { { 0, 0 }, { 1, 1 } }, ChannelSide, { 1, 1 } },
                     ChannelCase { "deselect", { { 1, 1 }, { 1, 1 } }, ChannelStereo, { -1, -1 } }),
    CaseName());

TEST_F (EditorFixture, ChannelSelectorShowsTheStoredView)
{
    // Stored channel modes 0 to 4 and the cell each one must light; 0 lights none.
    const std::pair<int, std::pair<int, int>> cases[] = { { 0, { -1, -1 } }, { 1, { 0, 0 } }, { 2, { 1, 0 } },
                                                          { 3, { 0, 1 } }, { 4, { 1, 1 } } };

    for (const auto& [mode, cell] : cases)
    {
        processor.parameters.outChannelMode = mode;
        // A fresh window is opened for each mode, so the selector reads the stored mode when it is
        // built.
        EXPECT_EQ (open().getControls().channelSelector.getSelected(), cell) << mode;
    }
}

TEST_F (EditorFixture, ALatencyBeyondTheDelayLineIsShownAsLimited)
{
    auto& e = open();
    auto& label = e.getControls().latencyLabel;
    // The largest latency the processor applies at its current rate.
    const auto bound = TavlinAudioProcessor::maxAppliedLatency (processor.getSampleRate());
    const auto normal = label.findColour (juce::Label::textColourId);

    // One sample over the bound: the label still shows the stored number, but its tooltip names
    // the bound and its text colour changes. At the bound exactly, the tooltip is empty and the
    // colour is normal again.
    processor.parameters.usedLatency = bound + 1;
    e.timerCallback();
    EXPECT_EQ (label.getText(), "L = " + juce::String (bound + 1)); // the stored value stays shown
    EXPECT_TRUE (label.getTooltip().contains (juce::String (bound) + " samples")) << label.getTooltip();
    EXPECT_NE (label.findColour (juce::Label::textColourId), normal);

    processor.parameters.usedLatency = bound;
    e.timerCallback();
    EXPECT_EQ (label.getTooltip(), juce::String());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), normal);
}

struct LatencyEntryCase
{
    std::string name;
    juce::String text;
    int usedLatency; // -1: the entry is ignored
};

class LatencyEntry : public EditorFixture, public testing::WithParamInterface<LatencyEntryCase>
{
};

// Entry keeps only the digits at the end of the text: "delay 256" gives 256, while "12ab" and an
// empty entry give 0. A number past the int range is ignored, leaving 77 and no apply request.
TEST_P (LatencyEntry, TakesTheTrailingDigits)
{
    processor.parameters.usedLatency = 77;
    auto& label = open().getControls().latencyLabel;
    // The first tick shows "L = 77" before the entry replaces the text.
    editor->timerCallback();

    label.setText (GetParam().text, juce::sendNotificationSync);

    const auto ignored = GetParam().usedLatency < 0;
    EXPECT_EQ (processor.parameters.usedLatency, ignored ? 77 : GetParam().usedLatency);
    EXPECT_EQ (processor.applyUsedLatencyRequest.load(), ! ignored);

    // The next tick rewrites the label from the stored value, whatever was typed.
    editor->timerCallback();
    EXPECT_EQ (label.getText(), "L = " + juce::String (processor.parameters.usedLatency));
}

INSTANTIATE_TEST_SUITE_P (
    Entries, LatencyEntry,
    testing::Values (LatencyEntryCase { "lettersAtTheEnd", "12ab", 0 },
                     LatencyEntryCase { "wordThenNumber", "delay 256", 256 },
                     LatencyEntryCase { "keptPrefix", "L = 1000", 1000 },
                     LatencyEntryCase { "numberAlone", "480", 480 },
                     LatencyEntryCase { "empty", "", 0 },
                     LatencyEntryCase { "largestInt", "2147483647", 2147483647 },
                     LatencyEntryCase { "overflow", "2147483648", -1 },
                     LatencyEntryCase { "veryLongRun", "123456789012345678901234567890", -1 }),
    CaseName());

TEST_F (EditorFixture, LatencyCorrectionRaisesFlushBurstAndMeasurement)
{
    auto& button = open().getControls().latencyCorrectionButton;
    button.triggerClick();
    // The message loop has to run because JUCE's triggerClick delivers the click asynchronously.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (processor.flushExchangeRequest.load());
    EXPECT_TRUE (processor.startMeasurementRequest.load());
    EXPECT_EQ (signalWord(), (uint32_t) SignalMeasureBurst);
}

TEST_F (EditorFixture, ControlsWriteTheirParameters)
{
    auto c = open().getControls();

    c.bypassGainSlider.setValue (-6.0, juce::sendNotificationSync);
    // -6 dB is stored as a gain of about 0.5012, and 4.5 dB as about 1.679.
    EXPECT_NEAR (processor.parameters.bypassGain, juce::Decibels::decibelsToGain (-6.0f), 1e-6);
    c.processedGainSlider.setValue (4.5, juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.passGain, juce::Decibels::decibelsToGain (4.5f), 1e-6);
    // Both gain sliders are expected to span ±10 dB; the text shows one decimal place followed by
    // " dB".
    EXPECT_EQ (c.bypassGainSlider.getMinimum(), -10.0);
    EXPECT_EQ (c.bypassGainSlider.getMaximum(), 10.0);
    EXPECT_EQ (c.bypassGainSlider.getTextFromValue (-6.0), "-6.0 dB");

    for (auto* toggle : { &c.muteButton, &c.phaseInvertButton })
    {
        toggle->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    EXPECT_TRUE (processor.parameters.muteOut);
    EXPECT_TRUE (processor.parameters.phaseInvert);

    c.matchGainButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (processor.gainMatchResetRequest.load());

    // A right click on the diagnostic label raises the flush request.
    c.diagnosticLabel.mouseDown (mouseAt (c.diagnosticLabel, {}, {}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (processor.flushExchangeRequest.load());
}

// A post window without analyzers is 180 wide; expanding sets withAnalyzers and widens it to 900.
TEST_F (EditorFixture, AnalyzerExpandButtonTogglesTheArea)
{
    auto& e = open (false, false);
    auto& expand = e.getControls().analyzerExpandButton;
    EXPECT_EQ (e.getWidth(), 180);

    expand.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (processor.parameters.withAnalyzers);
    EXPECT_EQ (e.getWidth(), 900);
}

// Hover texts from controls reach the spot help even while its panel is hidden. Diagram elements
// give their text only while the panel is shown.
TEST_F (EditorFixture, HoverTextsReachThePanelEvenWhileHidden)
{
    auto& e = open();
    auto c = e.getControls();
    ASSERT_FALSE (e.isSpotHelpShown());

    c.muteButton.mouseEnter (mouseAt (c.muteButton, {}));
    EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "Mute button for the output signal. ");
    c.muteButton.mouseExit (mouseAt (c.muteButton, {}));
    EXPECT_TRUE (e.getSpotHelp().getSpotHelpMessage().isEmpty());

    // Hovering near the right edge of the mode selector, at 90 percent of its width, gives the
    // dynamics test entry's text.
    c.modeSelector.mouseEnter (mouseAt (c.modeSelector, { (float) c.modeSelector.getWidth() * 0.9f, 2.0f }));
    EXPECT_TRUE (e.getSpotHelp().getSpotHelpMessage().startsWith ("Dynamics Test: "));

    // Diagram elements give their text only while the panel shows.
    e.mouseMove (at (inputSwitch));
    EXPECT_TRUE (e.getSpotHelp().getSpotHelpMessage().startsWith ("Dynamics Test: "));

    // Turning the panel on lets diagram elements post their text.
    e.onSpotHelpButton (true);
    e.mouseMove (at (inputSwitch));
    EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "Input Switch : Switch between input data and signal generator.");

    processor.parameters.outMixMode = OutMix;
    e.mouseMove (at (outputSwitch));
    EXPECT_TRUE (e.getSpotHelp().getSpotHelpMessage().startsWith ("Output is the mix"));
    // The panel's text view shows the same message that was posted.
    EXPECT_EQ (e.getSpotHelp().getTextView().getText(), e.getSpotHelp().getSpotHelpMessage());
}
} // namespace
