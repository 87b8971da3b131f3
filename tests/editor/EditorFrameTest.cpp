/*
 * Checks the plug-in window's frame. This includes its size for each face, analyzer state,
 * spot-help state and scale, the layout areas and controls across a scale change, and what the pre
 * face hides. It also covers how the usage text and the signal-flow diagram are painted. The
 * timer's updates are checked too: latency text, button enabling, gain sliders, the latency
 * warning mark and the diagnostics. Further cases cover reflecting parameters into controls, the
 * group selector, the connection badge, the debug key, deferred reconfiguration after a resize,
 * and a window whose analyzer slots are empty. Tests drive the window directly through open,
 * timerCallback and configureMeasurementEquipment, then read recorders, controls or pixel
 * snapshots.
 */
#include "EditorFixture.h"

namespace
{
using namespace tavlin::test;

// The expected pixel size for one combination of face, analyzer area, spot help and scale.
struct SizeCase
{
    std::string name;
    bool isPre, withAnalyzers, spotHelp;
    int scalePercent;
    int width, height;
};

class WindowSize : public EditorFixture, public testing::WithParamInterface<SizeCase>
{
};

TEST_P (WindowSize, FollowsFaceAnalyzersSpotHelpAndScale)
{
    const auto& c = GetParam();
    auto& e = open (c.isPre, c.withAnalyzers, c.scalePercent);
    // Spot help is switched after opening, so the width it adds is tested as a change to the open
    // window.
    e.onSpotHelpButton (c.spotHelp);

    EXPECT_EQ (e.getWidth(), c.width);
    EXPECT_EQ (e.getHeight(), c.height);
    EXPECT_EQ (e.getSpotHelp().isVisible(), c.spotHelp);

    if (c.spotHelp)
    {
        // The panel takes the right strip of 210 units, inset by a few pixels.
        const auto panel = e.getSpotHelp().getBounds();
        EXPECT_EQ (panel.getRight(), c.width - 2);
        // At 200 % this expects 210 × 2 − 3 = 417 pixels, give or take one.
        EXPECT_NEAR (panel.getWidth(), (int) (210 * c.scalePercent / 100) - 3, 1);
    }
}

// Base sizes at 100 % are: pre 180 × 170, post 180 × 420, and post with analyzers 900 × 420. Spot
// help adds 210 in width, and everything scales linearly; for example, postAll200 is (900 + 210) ×
// 2 = 2220 wide.
INSTANTIATE_TEST_SUITE_P (Faces, WindowSize,
                          testing::Values (SizeCase { "pre100", true, true, false, 100, 180, 170 },
                                           SizeCase { "pre200", true, false, false, 200, 360, 340 },
                                           SizeCase { "preSpotHelp100", true, false, true, 100, 390, 170 },
                                           SizeCase { "preSpotHelp200", true, false, true, 200, 780, 340 },
                                           SizeCase { "postClosed100", false, false, false, 100, 180, 420 },
                                           SizeCase { "postClosed125", false, false, false, 125, 225, 525 },
                                           SizeCase { "postClosed200", false, false, false, 200, 360, 840 },
                                           SizeCase { "postOpen100", false, true, false, 100, 900, 420 },
                                           SizeCase { "postOpen150", false, true, false, 150, 1350, 630 },
                                           SizeCase { "postOpen175", false, true, false, 175, 1575, 735 },
                                           SizeCase { "postOpen200", false, true, false, 200, 1800, 840 },
                                           SizeCase { "postAll100", false, true, true, 100, 1110, 420 },
                                           SizeCase { "postAll200", false, true, true, 200, 2220, 840 }),
                          CaseName());

TEST_F (EditorFixture, ScaleChangeResizesEveryAreaAndControl)
{
    auto& e = open (false, true, 100);
    e.onSpotHelpButton (true);
    // The layout is captured at 100 % with spot help on, so every area, the spot-help strip
    // included, is non-empty before scaling.
    const auto small = e.getLayout();
    const auto controlsSmall = e.getControls().latencyCorrectionButton.getBounds();

    e.setScalePercent (200);
    const auto large = e.getLayout();

    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> areas[] = {
        { small.commonBarArea, large.commonBarArea },       { small.instanceArea, large.instanceArea },
        { small.signalFlowArea, large.signalFlowArea },     { small.displayHeaderArea, large.displayHeaderArea },
        { small.displayArea, large.displayArea },           { small.modeSelectorArea, large.modeSelectorArea },
        { small.spotHelpArea, large.spotHelpArea },
    };

    for (const auto& [a, b] : areas)
    {
        ASSERT_FALSE (a.isEmpty());
        // Insets are fixed pixels, so areas grow by 2 within those few pixels.
        EXPECT_NEAR (b.getWidth(), 2 * a.getWidth(), 5) << a.toString() << " -> " << b.toString();
        EXPECT_NEAR (b.getHeight(), 2 * a.getHeight(), 5) << a.toString() << " -> " << b.toString();
    }

    // 35 x 35 around (90, 214): the smallest integer rectangle holding it.
    EXPECT_EQ (controlsSmall, juce::Rectangle<int> (72, 196, 36, 36));
    // At 200 % the centre doubles to (180, 428) and the 35-unit button becomes 70 pixels, not
    // double the 36-pixel rectangle.
    EXPECT_EQ (e.getControls().latencyCorrectionButton.getBounds().getCentre(), juce::Point<int> (180, 428));
    EXPECT_EQ (e.getControls().latencyCorrectionButton.getWidth(), 70);
    // The spectrum recorder fills the display area and the header recorder fills its own area. The
    // scope controls are 240 pixels wide at 200 %, and the scope ends where they begin.
    EXPECT_EQ (recorders.spectrum->getBounds(), large.displayArea);
    EXPECT_EQ (recorders.header->getBounds(), large.displayHeaderArea);
    EXPECT_EQ (recorders.scopeControls->getWidth(), 240);
    EXPECT_EQ (recorders.scope->getRight(), recorders.scopeControls->getX());
}

TEST_F (EditorFixture, PreFaceHidesEveryPostControl)
{
    auto& e = open (true);
    auto c = e.getControls();

    // Every control listed must have empty bounds in the pre face. Meanwhile the spectrum and
    // scope are hidden, and the role, group and connection controls stay laid out.
    juce::Component* postOnly[] = { &c.latencyCorrectionButton, &c.latencyLabel, &c.matchGainButton,
                                    &c.gainMatchMenuButton, &c.bypassGainSlider, &c.processedGainSlider,
                                    &c.phaseInvertButton, &c.muteButton, &c.channelSelector, &c.modeSelector,
                                    &c.diagnosticLabel, &c.analyzerExpandButton, recorders.header,
                                    recorders.scopeControls };

    for (auto* control : postOnly)
        EXPECT_TRUE (control->getBounds().isEmpty()) << control->getName();

    EXPECT_FALSE (recorders.spectrum->isVisible());
    EXPECT_FALSE (recorders.scope->isVisible());
    EXPECT_FALSE (c.instanceTypeSelector.getBounds().isEmpty());
    EXPECT_FALSE (c.groupSelector.getBounds().isEmpty());
    EXPECT_FALSE (c.connectionBadge.getBounds().isEmpty());
}

TEST_F (EditorFixture, TitleShowsTheProjectVersion)
{
    // The version the update check compares and the package carries, not one of the window's own.
    const auto title = open (false).getCommonBar().getTitleLabel().getText();
    EXPECT_TRUE (title.startsWith (juce::String ("Tavlin v") + TAVLIN_VERSION_STRING + " ")) << title;
}

TEST_F (EditorFixture, ChoosingPostResizesTheWindowAtOnce)
{
    auto& e = open (true, false);
    auto& selector = e.getControls().instanceTypeSelector;

    // A click at three quarters of the width lands on the selector's post side. The window must
    // reach the post height of 420 during the click, with no message loop run.
    click (selector, { (float) selector.getWidth() * 0.75f, (float) selector.getHeight() / 2.0f });

    EXPECT_FALSE (processor.parameters.isPre);
    EXPECT_EQ (e.getHeight(), 420);
    EXPECT_FALSE (e.getControls().latencyCorrectionButton.getBounds().isEmpty());
}

TEST_F (EditorFixture, PaintsUsageTextInPreAndDiagramInPost)
{
    auto& pre = open (true, false, 200);
    // The snapshot is taken before the second open, which replaces the window that pre refers to.
    const auto preImage = snapshot (pre);
    const auto usage = pre.getLayout().signalFlowArea;
    // More than 100 pixels within 40 of white must lie in the signal-flow area, where the pre face
    // shows its usage text.
    EXPECT_GT (countColour (preImage.getClippedImage (usage), juce::Colours::white, 40), 100);

    auto& post = open (false, false, 200);
    const auto postImage = snapshot (post);

    // Processed branch (yellow, darkened) at x 40, bypassed branch (blue) at x 140, at scale 2,
    // between the plug-in box and the gain knobs.
    EXPECT_TRUE (closeTo (postImage.getPixelAt (80, 500), pluginABaseColor.darker (0.4f), 30));
    // In unscaled terms, these pixels are at (40, 250), (140, 250) and (90, 370).
    EXPECT_TRUE (closeTo (postImage.getPixelAt (280, 500), pluginBBaseColor, 30));
    EXPECT_TRUE (closeTo (postImage.getPixelAt (180, 740), gGuiWhite, 30)); // output line
}

TEST_F (EditorFixture, DiagramBladesFollowTheSwitches)
{
    auto& e = open (false, false, 100);
    // Each call takes a fresh snapshot, so it shows the state after the click. A tip counts only
    // if it is inked and near white.
    const auto bladeTip = [&] (juce::Point<int> p) { return isInked (snapshot (e), p.x, p.y) && closeTo (snapshot (e).getPixelAt (p.x, p.y), gGuiWhite, 40); };

    // Input blade ends at (75, 135) on the input side, (105, 135) on the generator side.
    EXPECT_TRUE (bladeTip ({ 78, 138 }));
    EXPECT_FALSE (bladeTip ({ 102, 138 }));
    // A click at the midpoint between the two ends, (90, 142.5), flips the input switch to the
    // generator side.
    e.mouseDown (at ({ 90.0f, 142.5f }));
    EXPECT_TRUE (bladeTip ({ 102, 138 }));
    EXPECT_FALSE (bladeTip ({ 78, 138 }));
}

TEST_F (EditorFixture, TimerShowsLatencyAndEnablesButtons)
{
    auto& e = open();
    auto c = e.getControls();
    // usedLatency feeds the label. A measurement countdown and a one-shot gain match are both
    // pending, and with both pending the test expects both buttons to be off.
    processor.parameters.usedLatency = 1000;
    processor.latestMostLikelyLatency.store (1000);
    processor.measurementCountdown.store (100);
    processor.gainMatchOneShotRunning.store (true);

    e.timerCallback();
    EXPECT_EQ (c.latencyLabel.getText(), "L = 1000");
    EXPECT_FALSE (c.latencyCorrectionButton.isEnabled());
    EXPECT_FALSE (c.matchGainButton.isEnabled());

    processor.measurementCountdown.store (0);
    processor.gainMatchOneShotRunning.store (false);
    e.timerCallback();
    // Once both are cleared, both buttons are enabled again.
    EXPECT_TRUE (c.latencyCorrectionButton.isEnabled());
    EXPECT_TRUE (c.matchGainButton.isEnabled());

    processor.parameters.gainMatchContiguousMode = true;
    e.timerCallback();
    // Contiguous gain match keeps the match button off even when nothing is running.
    EXPECT_FALSE (c.matchGainButton.isEnabled());
}

TEST_F (EditorFixture, TimerMovesGainSlidersOnlyWhenGainMatchReports)
{
    auto& e = open();
    auto c = e.getControls();
    e.timerCallback(); // the first tick configures the mode and copies the gains once
    processor.parameters.bypassGain = juce::Decibels::decibelsToGain (-6.0f);
    // −6 dB is a gain of about 0.501 and +3 dB about 1.413; the sliders show decibels.
    processor.parameters.passGain = juce::Decibels::decibelsToGain (3.0f);

    e.timerCallback();
    // Without the update flag, the tick leaves the slider at the 0 dB it copied on the first tick.
    EXPECT_DOUBLE_EQ (c.bypassGainSlider.getValue(), 0.0);

    processor.gainMatchUpdated.store (true);
    e.timerCallback();
    EXPECT_NEAR (c.bypassGainSlider.getValue(), -6.0, 1e-4);
    EXPECT_NEAR (c.processedGainSlider.getValue(), 3.0, 1e-4);
    // The tick clears the flag, so the gains are not copied again until the flag is set again.
    EXPECT_FALSE (processor.gainMatchUpdated.load());
}

struct MarkCase
{
    std::string name;
    int mode;
    bool generatorOn;
    int sgType;
    int latencyOffset;
    juce::Colour mark; // transparent: no mark
};

class LatencyWarning : public EditorFixture, public testing::WithParamInterface<MarkCase>
{
};

TEST_P (LatencyWarning, MarksMismatchOverOneSampleInTheModesColour)
{
    const auto& c = GetParam();
    // The mode is set first because currentModeRecord picks the shared record for the current
    // analysisMode.
    processor.parameters.analysisMode = c.mode;
    auto& shared = processor.parameters.currentModeRecord().shared;
    shared.inputSwitchToSG = c.generatorOn;
    shared.generatorSettings.sgType = c.sgType;
    processor.parameters.usedLatency = 500;
    // The mark depends on the gap between usedLatency and the most likely measured latency; the
    // cases try offsets of 1, 2, −2 and 5 samples.
    processor.latestMostLikelyLatency.store (500 + c.latencyOffset);

    auto& e = open (false, true, 200);
    // The parameters are set before opening, and one tick then updates the button's mark.
    e.timerCallback();

    auto& button = e.getControls().latencyCorrectionButton;
    const auto image = snapshot (button);

    // The mark's disc, left of the exclamation mark; unscaled at 200 %.
    const auto pixel = image.getPixelAt (23, 6);
    // With no mark expected, the disc pixel must be neither red nor grey.
    if (c.mark.isTransparent())
        EXPECT_FALSE (closeTo (pixel, juce::Colours::red, 60) || closeTo (pixel, juce::Colours::grey, 20));
    else
        EXPECT_TRUE (closeTo (pixel, c.mark, 10)) << pixel.toDisplayString (true).toStdString();

    // Nothing of the mark at its doubled position.
    EXPECT_FALSE (closeTo (image.getPixelAt (46, 12), juce::Colours::red, 60));
}

// A one-sample gap gives no mark, while a gap of two in either direction gives one. The mark is
// grey in Dynamics Test without the generator and with a sine generator, and red in the other
// cases here.
INSTANTIATE_TEST_SUITE_P (
    Modes, LatencyWarning,
    testing::Values (MarkCase { "oneSampleOff", AnalysisSpectrum, false, SignalOff, 1, juce::Colours::transparentBlack },
                     MarkCase { "twoSamplesOffSpectrum", AnalysisSpectrum, false, SignalOff, 2, juce::Colours::red },
                     MarkCase { "belowOscilloscope", AnalysisOscilloscope, false, SignalOff, -2, juce::Colours::red },
                     MarkCase { "dynamicsTest", AnalysisDynamicsTest, false, SignalOff, 5, juce::Colours::grey },
                     MarkCase { "generatorNoise", AnalysisDynamicsTest, true, SignalWhiteNoise, 5, juce::Colours::red },
                     MarkCase { "generatorSine", AnalysisSpectrum, true, SignalSine, 5, juce::Colours::grey }),
    CaseName());

TEST_F (EditorFixture, ReflectForcesMuteInFrequencyResponse)
{
    processor.parameters.muteOut = false;
    auto& e = open();
    auto& mute = e.getControls().muteButton;

    // Frequency Response shows the mute button on and disabled, while muteOut itself stays false.
    e.configureMeasurementEquipment (AnalysisFrequencyResponse, false);
    EXPECT_TRUE (mute.getToggleState());
    EXPECT_FALSE (mute.isEnabled());
    EXPECT_FALSE (processor.parameters.muteOut);

    // Leaving that mode restores the button from muteOut and enables it again.
    e.configureMeasurementEquipment (AnalysisSpectrum, false);
    EXPECT_FALSE (mute.getToggleState());
    EXPECT_TRUE (mute.isEnabled());
}

TEST_F (EditorFixture, ReflectCopiesRoleGroupModeAndGains)
{
    auto& e = open();
    auto c = e.getControls();
    processor.parameters.group = 6;
    processor.parameters.analysisMode = AnalysisDynamicsTest;
    processor.parameters.passGain = juce::Decibels::decibelsToGain (-2.5f);

    // Reflecting copies parameters that were set after opening. Group 6 is shown as Gr#7, the post
    // role gives the selection (1, 0), Dynamics Test gives (3, 0), and the processed gain appears
    // as −2.5 dB.
    e.reflectParameterToGUI();

    EXPECT_EQ (c.instanceTypeSelector.getSelected(), std::make_pair (1, 0));
    EXPECT_EQ (c.groupSelector.getText(), "Gr#7");
    EXPECT_EQ (c.modeSelector.getSelected(), std::make_pair (3, 0));
    EXPECT_NEAR (c.processedGainSlider.getValue(), -2.5, 1e-4);
}

TEST_F (EditorFixture, GroupSelectorStoresShownValueMinusOne)
{
    auto& e = open();
    auto& selector = e.getControls().groupSelector;
    // Group 5 from SetUp is shown as Gr#6; selecting id 8 stores group 7.
    EXPECT_EQ (selector.getText(), "Gr#6");

    selector.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (processor.parameters.group.load(), 7);
    // The connection holds the new group's slot immediately, and the after entry for group 7 holds
    // this instance's id.
    EXPECT_EQ (processor.connection.getHeldGroup(), 7) << "the new group's slot is taken at once";
    EXPECT_EQ (Connection::after[7].load(), processor.connection.getInstanceId());
}

struct BadgeCase
{
    std::string name;
    Connection::State state;
    const char* text;
    juce::Colour background;
};

class ConnectionBadge : public EditorFixture, public testing::WithParamInterface<BadgeCase>
{
};

TEST_P (ConnectionBadge, ShowsStateTextAndColour)
{
    auto& e = open();
    e.onConnectionStatusChanged (GetParam().state);
    auto& badge = e.getControls().connectionBadge;

    EXPECT_EQ (badge.getText(), GetParam().text);
    const auto image = snapshot (badge);
    // The badge's background is sampled two pixels from its left edge, at half height.
    EXPECT_TRUE (closeTo (image.getPixelAt (2, badge.getHeight() / 2), GetParam().background, 8));
}

// A state value outside the three named ones shows no text and a transparent background.
INSTANTIATE_TEST_SUITE_P (
    States, ConnectionBadge,
    testing::Values (BadgeCase { "idle", Connection::idle, "Idle", juce::Colours::red.darker (0.2f) },
                     BadgeCase { "waiting", Connection::waiting, "Wait for opposit instance", juce::Colours::orange.darker (0.2f) },
                     BadgeCase { "connected", Connection::connected, "Connected", juce::Colours::green.brighter (0.2f) },
                     BadgeCase { "unknown", (Connection::State) 3, "", juce::Colours::transparentBlack }),
    CaseName());

TEST_F (EditorFixture, FifthWKeyShowsDebugInfoAndOtherKeysPass)
{
    auto& e = open();
    const juce::KeyPress w ('w', {}, 'w');

    // The first four presses of a plain 'w' are consumed without enabling debug info, and the
    // diagnostic label stays empty after a tick.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (e.keyPressed (w, &e));
    EXPECT_FALSE (processor.showDebugInfo);
    e.timerCallback();
    EXPECT_TRUE (e.getControls().diagnosticLabel.getText().isEmpty());

    // Other keys return false, so they are not consumed by the window.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('q', {}, 'q'), &e));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &e));

    // The fifth press turns debug info on, and later presses are still consumed.
    EXPECT_TRUE (e.keyPressed (w, &e));
    EXPECT_TRUE (processor.showDebugInfo);
    EXPECT_TRUE (e.keyPressed (w, &e));

    processor.latestAverageLatency.store (12);
    processor.latestMostLikelyLatency.store (13);
    processor.parameters.usedLatency = 14;
    e.timerCallback();
    EXPECT_EQ (e.getControls().diagnosticLabel.getText(), " I:12 M:13 U:14 R:0 S:1");
}

TEST_F (EditorFixture, ReconfigurationAfterResizeIsSkippedOnceTheWindowIsGone)
{
    auto& e = open();
    // setSizeRepresent defers a configuration to the message loop, and the window is destroyed
    // before that can run.
    e.setSizeRepresent (true);
    editor.reset();

    // The deferred configuration must not touch the deleted window (ASan would report it).
    pumpMessages (250);
    SUCCEED();
}

TEST_F (EditorFixture, ResizeIsFollowedByAPublishingConfiguration)
{
    auto& e = open();
    e.setSizeRepresent (true);
    // Nothing is published during the resize itself. After the deferred configuration runs, the
    // group's signal word carries SignalSharedParam.
    EXPECT_EQ (signalWord(), 0u);

    pumpMessages (250);
    EXPECT_EQ (signalWord(), (uint32_t) SignalSharedParam);
}

TEST_F (EditorFixture, FirstTickConfiguresWithoutPublishing)
{
    processor.parameters.analysisMode = AnalysisOscilloscope;
    auto& e = open();
    // Opening alone does not reflect the oscilloscope controls.
    EXPECT_EQ (recorders.scopeControls->reflections, 0);

    // The first tick shows the scope, reflects its controls once and leaves the signal word at 0.
    e.timerCallback();
    EXPECT_TRUE (recorders.scope->isVisible());
    EXPECT_EQ (recorders.scopeControls->reflections, 1);
    EXPECT_EQ (signalWord(), 0u);

    // Later ticks do not configure again, so the reflection count stays at 1.
    e.timerCallback();
    EXPECT_EQ (recorders.scopeControls->reflections, 1);
}

TEST_F (EditorFixture, DisplaysArePreparedAtOpeningAndOnEachTick)
{
    auto& e = open();
    // Opening prepares the spectrum at the processor's 48000 Hz and prepares the scope once with
    // force set; each tick then adds an unforced scope prepare.
    EXPECT_EQ (recorders.spectrum->preparedRate, 48000.0);
    ASSERT_EQ (recorders.scope->prepares.size(), 1u);
    EXPECT_TRUE (recorders.scope->prepares[0].second);

    e.timerCallback();
    ASSERT_EQ (recorders.scope->prepares.size(), 2u);
    EXPECT_FALSE (recorders.scope->prepares[1].second);
}

TEST (EditorWithoutAnalyzers, OpensPaintsAndSwitchesModesWithEmptySlots)
{
    // Without the fixture the processor is never prepared, and a default AnalyzerParts leaves
    // every analyzer slot empty.
    TavlinAudioProcessor processor;
    processor.parameters.isPre = false;
    processor.parameters.withAnalyzers = true;
    TavlinAudioProcessorEditor editor (processor, [] (TavlinAudioProcessor&, SpotHelpViewIF&) { return AnalyzerParts(); });

    // Modes 0 to 3 are each configured, clicked at (115, 104) and painted; a crash or a null
    // snapshot fails the test.
    for (int mode = 0; mode < 4; ++mode)
    {
        editor.configureMeasurementEquipment (mode, false);
        editor.mouseDown (mouseAt (editor, { 115.0f, 104.0f }, { 115.0f, 104.0f }));
        EXPECT_FALSE (snapshot (editor).isNull());
    }
}
} // namespace
