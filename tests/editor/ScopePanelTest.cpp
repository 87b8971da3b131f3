// The oscilloscope panel: shift steps, trigger mode and the shift buttons, knob conversions,
// help texts, and the layout of its frames.
#include "PanelFixture.h"

namespace
{
using namespace tavlin::test;

// Opens the window and switches it to oscilloscope mode before handing out the scope panel.
class ScopePanel : public PanelWindow
{
protected:
    OsilloscopeControlComponents& openScope (int percent = 100)
    {
        open (percent);
        switchMode (AnalysisOscilloscope);
        return scopePanel();
    }

    // The display record the scope panel edits in oscilloscope mode.
    SpeAnaOscilloParameter::ModeDependentParameter& record()
    {
        return processor.parameters.speAnaOscillo.modeDependent[AnalysisOscilloscope];
    }
};

// rangeSec is the shown range, column is the shift cell pressed (0 left, 1 right), and
// expectedSteps is the signed count the press queues.
struct ShiftCase
{
    std::string name;
    double rangeSec;
    int column;
    int expectedSteps;
};

class ShiftSteps : public ScopePanel, public testing::WithParamInterface<ShiftCase>
{
};

// At 48 kHz, 0.1 s is 4800 samples, and 1 % of that is 48 steps, positive for left and negative
// for right. 1 ms is 48 samples, whose 0.48 is raised to at least one step, and 6 s gives 2880.
TEST_P (ShiftSteps, MoveByOnePerCentOfTheRangeAndAtLeastOneSample)
{
    const auto& c = GetParam();
    auto& panel = openScope();
    record().scopeShowRangeSec = c.rangeSec;
    // Cleared so that only this press is counted.
    processor.parameters.speAnaOscillo.pendingScopeSteps.store (0);

    // The cell handler is called directly, in row 0, without a mouse press.
    panel.shiftButtons.onClick (c.column, 0);
    EXPECT_EQ (processor.parameters.speAnaOscillo.pendingScopeSteps.load(), c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P (Ranges, ShiftSteps,
                          testing::Values (ShiftCase { "leftAtTenthOfASecond", 0.1, 0, 48 },
                                           ShiftCase { "rightAtTenthOfASecond", 0.1, 1, -48 },
                                           ShiftCase { "leftAtOneMillisecond", 0.001, 0, 1 },
                                           ShiftCase { "rightAtSixSeconds", 6.0, 1, -2880 }),
                          CaseName());

TEST_F (ScopePanel, ShiftButtonsWorkOnlyWithoutTrigger)
{
    auto& panel = openScope();
    const auto cellsEnabled = [&panel] { return panel.shiftButtons.isCellEnabled (0, 0) && panel.shiftButtons.isCellEnabled (1, 0); };
    const auto cellsDisabled = [&panel] { return ! panel.shiftButtons.isCellEnabled (0, 0) && ! panel.shiftButtons.isCellEnabled (1, 0); };

    // Mode 1 comes back after the other modes, so the cells must be enabled again after being
    // disabled.
    for (const auto mode : { 2, 1, 3, 4, 1 })
    {
        panel.triggerModeBox.setSelectedId (mode, juce::sendNotificationSync);
        EXPECT_EQ (record().scopeTriggerMode, mode);
        EXPECT_TRUE (mode == 1 ? cellsEnabled() : cellsDisabled()) << "trigger mode " << mode;
    }

    // A press on a deactivated cell does nothing.
    panel.triggerModeBox.setSelectedId (2, juce::sendNotificationSync);
    // With trigger mode 2 the cells are disabled, and a real click on the first cell must leave
    // the queued steps at zero.
    processor.parameters.speAnaOscillo.pendingScopeSteps.store (0);
    click (panel.shiftButtons, { 2.0f, 2.0f });
    EXPECT_EQ (processor.parameters.speAnaOscillo.pendingScopeSteps.load(), 0);
}

TEST_F (ScopePanel, KnobsConvertBetweenDecibelsAndGains)
{
    auto& panel = openScope();

    // 6 dB becomes a gain of 1.9953, −20 dB becomes 0.1, 250 ms becomes 0.25 s, and the threshold
    // is stored as given.
    panel.yExg1Knob.getSlider()->setValue (6.0, juce::sendNotificationSync);
    EXPECT_NEAR (record().scopeYexg1, 1.9953f, 1e-4f);
    panel.ioScaleKnob.getSlider()->setValue (-20.0, juce::sendNotificationSync);
    EXPECT_NEAR (record().ioViewScale, 0.1f, 1e-6f);
    panel.rangeKnob.getSlider()->setValue (250.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (record().scopeShowRangeSec, 0.25);
    panel.threshKnob.getSlider()->setValue (-0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (record().scopeEdgeTriggerThreshold, -0.5f);

    // Written straight into the record, then pulled into the knobs, so the check covers the path
    // from record to GUI; 0.5 reads as 20·log10 0.5 ≈ −6.02 dB.
    record().scopeYexg2 = 0.5f;
    panel.reflectParameterToGUI();
    EXPECT_EQ (panel.yExg2Knob.getSlider()->getTextFromValue (panel.yExg2Knob.getSlider()->getValue()), "-6.02dB");
    // Text formats differ between knobs: the io scale shows one decimal, the range two decimals in
    // ms.
    EXPECT_EQ (panel.ioScaleKnob.getSlider()->getTextFromValue (-20.0), "-20.0dB") << "one decimal";
    EXPECT_EQ (panel.rangeKnob.getSlider()->getTextFromValue (250.0), "250.00ms");
}

TEST_F (ScopePanel, ModeButtonAndSwitchesWriteTheRecord)
{
    auto& panel = openScope();

    // A click near the bottom selects the envelope row and sets long-term mode, and a click near
    // the top selects the normal row.
    click (panel.modeButton, { 2.0f, (float) panel.modeButton.getHeight() - 2.0f });
    EXPECT_TRUE (record().scopeLongTermMode);
    click (panel.modeButton, { 2.0f, 2.0f });
    EXPECT_FALSE (record().scopeLongTermMode);

    panel.ioToggle.setToggleState (true, juce::sendNotificationSync);
    panel.incToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (record().showIOview);
    EXPECT_TRUE (record().incrementalDisplayMode);
}

TEST_F (ScopePanel, HoverShowsEachControlsHelpAndLeavingClearsIt)
{
    auto& panel = openScope();
    const auto message = [this] { return editor->getSpotHelp().getSpotHelpMessage(); };

    // Hovering cell (0, 1) shows the envelope help and (0, 0) the normal help, while a hover end
    // with (−1, −1) empties the message.
    panel.modeButton.onHover (true, 0, 1);
    EXPECT_TRUE (message().startsWith ("Envelope mode : "));
    panel.modeButton.onHover (true, 0, 0);
    EXPECT_TRUE (message().startsWith ("Normal mode : "));
    panel.modeButton.onHover (false, -1, -1);
    EXPECT_EQ (message(), "");

    panel.triggerModeBox.onMouseEnterExit (true);
    // The trigger mode help is compared including its trailing space.
    EXPECT_TRUE (message().endsWith ("exact 0 level. ")) << "with its trailing space";
    panel.threshKnob.onMouseEnterExit (true);
    EXPECT_TRUE (message().startsWith ("Set the trigger threshold level"));
    // Leaving a control clears the message, whatever it showed.
    panel.incToggle.onMouseEnterExit (true);
    EXPECT_TRUE (message().startsWith ("Incremental Display Mode"));
    panel.incToggle.onMouseEnterExit (false);
    EXPECT_EQ (message(), "");
}

// The inner region is in the parent's coordinates: it is inset 2 pixels left, right and below, and
// 14 pixels from the top for the title bar. The total height of those parts is 16 at scale 1 and
// 22 at 1.5.
TEST (FancyFrame, PutsItsContentBelowTheTitleBar)
{
    juce::Component parent;
    FancyFrame frame ("Trigger");
    parent.addAndMakeVisible (frame);
    frame.setBounds (10, 20, 100, 80);

    EXPECT_EQ (FancyFrame::getFramePartsTotalHeight (1.0f), 16);
    EXPECT_EQ (FancyFrame::getFramePartsTotalHeight (1.5f), 22);
    EXPECT_EQ (frame.getInnerRegion(), juce::Rectangle<int> (12, 20 + 14, 96, 80 - 16));
}

class ScopePanelScales : public ScopePanel, public testing::WithParamInterface<int>
{
};

TEST_P (ScopePanelScales, KeepsEveryControlInsideItsFrameAndThePanel)
{
    const auto percent = GetParam();
    auto& panel = openScope (percent);
    const auto inside = panel.getLocalBounds();
    // The panel is 120 units wide, scaled: 120, 180 and 240 pixels.
    EXPECT_EQ (panel.getWidth(), (int) (120.0f * (float) percent / 100.0f));

    const std::pair<FancyFrame*, std::vector<juce::Component*>> groups[] = {
        { &panel.modeFrame, { &panel.modeButton } },
        { &panel.incFrame, { &panel.incToggle } },
        { &panel.horizontalFrame, { &panel.shiftButtons, &panel.rangeKnob } },
        { &panel.verticalFrame, { &panel.yOffset1Knob, &panel.yOffset2Knob, &panel.yExg1Knob, &panel.yExg2Knob } },
        { &panel.triggerFrame, { &panel.triggerModeBox, &panel.threshKnob } },
        { &panel.ioFrame, { &panel.ioToggle, &panel.ioScaleKnob } },
    };

    // Frame and control bounds are compared as they stand, so both must be in the panel's
    // coordinates; every control must be non-empty and lie wholly within its frame.
    for (const auto& [frame, controls] : groups)
    {
        EXPECT_TRUE (inside.contains (frame->getBounds())) << frame->title;

        for (auto* c : controls)
        {
            EXPECT_FALSE (c->getBounds().isEmpty()) << frame->title;
            EXPECT_TRUE (frame->getBounds().contains (c->getBounds())) << frame->title << " " << c->getName();
        }
    }
}

// Each scale is checked on its own instance.
INSTANTIATE_TEST_SUITE_P (Scales, ScopePanelScales, testing::Values (100, 150, 200));
} // namespace
