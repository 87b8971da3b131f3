/*
 * Checks that choosing an analysis mode through configureMeasurementEquipment stores the mode and
 * reconfigures the spectrum and scope displays, the analyzer header, the generator panel and the
 * signal-flow diagram. The fixture's recorder objects count calls and keep the last settings they
 * were given, so each test reads back what the editor did. A table of four modes drives the
 * parameterized tests. Single tests cover selector clicks, changes from one mode to another, an
 * unknown mode, the pre face, parameter updates, restored host state and the FFT order that sets
 * the impulse period. The mode's shared record is published to the group only when the second
 * argument asks for it; signalWord tells whether it was.
 */
#include "EditorFixture.h"

namespace
{
using namespace tavlin::test;
using Toggle = AnalyzerHeaderControl::Toggle;

// The expected state of the displays, header, generator panel and diagram after one mode is
// chosen.
struct ModeCase
{
    std::string name;
    int mode;
    bool spectrumShown, scopeShown;
    bool channelBTrigger;
    int parallelFFT;
    bool useWindow;
    // Each axis is a lower and upper bound, in dB or degrees; the scope modes leave them empty
    // because the spectrum is not shown.
    std::pair<float, float> leftAxis, rightAxis;
    const char* rightTitle;
    std::vector<Toggle> headerToggles;
    // Holds only the captions that differ from the header recorder's defaults.
    std::map<Toggle, juce::String> captions;
    bool generatorPanelHidden;
    bool inputSwitch, outputSwitch, generatorIcon;
};

const std::map<Toggle, juce::String> processedBypassed { { Toggle::toggleA, "Processed" }, { Toggle::toggleB, "Bypassed" } };

// Only frequency response triggers on channel B, runs one parallel FFT without a window, puts
// phase on the right axis and hides the generator panel. The dynamics test disables both diagram
// switches but keeps the generator icon.
const ModeCase modeCases[] = {
    { "spectrum", AnalysisSpectrum, true, false, false, 2, true, { -120.0f, 0.0f }, { -20.0f, 20.0f }, "Diff[dB]",
      { Toggle::toggleA, Toggle::toggleB, Toggle::toggleDiff }, processedBypassed, false, true, true, true },
    { "oscilloscope", AnalysisOscilloscope, false, true, false, 0, false, {}, {}, "",
      { Toggle::toggleA, Toggle::toggleB, Toggle::toggleDiff }, processedBypassed, false, true, true, true },
    { "frequencyResponse", AnalysisFrequencyResponse, true, false, true, 1, false, { -20.0f, 20.0f }, { -180.0f, 180.0f },
      "Phase[deg]", { Toggle::toggleDiff, Toggle::toggleDiffPhase },
      { { Toggle::toggleDiff, "Gain" }, { Toggle::toggleDiffPhase, "Phase" } }, true, false, false, false },
    { "dynamicsTest", AnalysisDynamicsTest, false, true, false, 0, false, {}, {}, "",
      { Toggle::toggleA, Toggle::toggleB, Toggle::toggleDiff }, processedBypassed, false, false, false, true },
};

class ModeTable : public EditorFixture, public testing::WithParamInterface<ModeCase>
{
};

TEST_P (ModeTable, ConfiguresDisplaysHeaderPanelsAndDiagram)
{
    const auto& c = GetParam();
    auto& e = open();
    // The generator panel is shown first and the scope layout count is reset, so the checks see
    // only what this call changes.
    recorders.generator->setVisible (true);
    recorders.scope->layouts = 0;

    e.configureMeasurementEquipment (c.mode, false);

    EXPECT_EQ (processor.parameters.analysisMode, c.mode);
    EXPECT_EQ (recorders.spectrum->isVisible(), c.spectrumShown);
    EXPECT_EQ (recorders.scope->isVisible(), c.scopeShown);
    EXPECT_EQ (recorders.scopeControls->isVisible(), c.scopeShown);
    // Scope controls reflect the settings once in the scope modes and not at all otherwise.
    EXPECT_EQ (recorders.scopeControls->reflections, c.scopeShown ? 1 : 0);
    EXPECT_EQ (recorders.scope->layouts > 0, c.scopeShown);

    if (c.spectrumShown)
    {
        EXPECT_EQ (recorders.spectrum->channelBAsTrigger, c.channelBTrigger);
        EXPECT_EQ (recorders.spectrum->parallel, c.parallelFFT);
        EXPECT_EQ (recorders.spectrum->useWindow, c.useWindow);
        EXPECT_EQ (recorders.spectrum->left, c.leftAxis);
        EXPECT_EQ (recorders.spectrum->right, c.rightAxis);
        EXPECT_EQ (recorders.spectrum->titles.first, "Gain[dB]");
        EXPECT_EQ (recorders.spectrum->titles.second, c.rightTitle);
        EXPECT_EQ (recorders.spectrum->clears, 1);
    }
    else
    {
        EXPECT_EQ (recorders.spectrum->parallel, 0) << "the oscilloscope modes leave the spectrum settings alone";
    }

    EXPECT_EQ (recorders.header->shownToggles(), c.headerToggles);
    EXPECT_EQ (recorders.header->reflections, 1);

    // Starts from the recorder's default captions and applies the case's overrides, so captions
    // left unchanged must also match.
    auto expected = HeaderRecorder().captions;
    for (const auto& [t, caption] : c.captions)
        expected[t] = caption;
    EXPECT_EQ (recorders.header->captions, expected);

    EXPECT_EQ (recorders.generator->isVisible(), ! c.generatorPanelHidden);
    // A hidden generator panel is also not reflected into.
    EXPECT_EQ (recorders.generator->reflections, c.generatorPanelHidden ? 0 : 1);

    using SignalFlowDiagram::HotSpot;
    EXPECT_EQ (e.isDiagramElementEnabled (HotSpot::inputSwitch), c.inputSwitch);
    EXPECT_EQ (e.isDiagramElementEnabled (HotSpot::outputSwitch), c.outputSwitch);
    EXPECT_EQ (e.isDiagramElementEnabled (HotSpot::generatorIcon), c.generatorIcon);
    EXPECT_EQ (e.getControls().modeSelector.getSelected(), std::make_pair (c.mode, 0));
}

TEST_P (ModeTable, HidesBothDisplaysWhenTheAnalyzerAreaIsClosed)
{
    // The second argument closes the analyzer area. Both displays stay hidden, but the diagram
    // still follows the mode.
    auto& e = open (false, false);
    e.configureMeasurementEquipment (GetParam().mode, false);

    EXPECT_FALSE (recorders.spectrum->isVisible());
    EXPECT_FALSE (recorders.scope->isVisible());
    EXPECT_FALSE (recorders.scopeControls->isVisible());
    EXPECT_EQ (e.isDiagramElementEnabled (SignalFlowDiagram::HotSpot::inputSwitch), GetParam().inputSwitch);
}

TEST_P (ModeTable, PublishesTheModesGeneratorRecordOnlyWhenAsked)
{
    const auto mode = GetParam().mode;
    // Seeds this mode's record with values that are easy to recognise (1234 plus the mode), so the
    // published copy can be traced back to it.
    auto& record = *processor.parameters.parameterForMode[mode];
    record.shared.inputSwitchToSG = true;
    record.shared.generatorSettings.frequency = 1234.0 + mode;
    auto& e = open();

    e.configureMeasurementEquipment (mode, false);
    // Without the publish flag nothing is signalled.
    EXPECT_EQ (signalWord(), 0u);

    e.configureMeasurementEquipment (mode, true);
    EXPECT_EQ (signalWord(), (uint32_t) SignalSharedParam);

    VandrelParameterSharedBetweenBeforeAndAfter published;
    // The published record is read back from the shared slot of the fixture's group.
    ASSERT_TRUE (TavlinAudioProcessor::sharedParam[group].tryRead (published));
    EXPECT_TRUE (published.inputSwitchToSG);
    EXPECT_EQ (published.generatorSettings.frequency, 1234.0 + mode);
}

INSTANTIATE_TEST_SUITE_P (Modes, ModeTable, testing::ValuesIn (modeCases), CaseName());

TEST_F (EditorFixture, ModeSelectorClickConfiguresAndPublishes)
{
    auto& e = open();
    auto& selector = e.getControls().modeSelector;
    // The selector is split into four equal cells. A click at 2.5 cell widths lands in the middle
    // of the third cell, which selects frequency response.
    const auto cellWidth = (float) selector.getWidth() / 4.0f;

    click (selector, { cellWidth * 2.5f, (float) selector.getHeight() / 2.0f });

    EXPECT_EQ (processor.parameters.analysisMode, AnalysisFrequencyResponse);
    EXPECT_EQ (signalWord(), (uint32_t) SignalSharedParam);
    EXPECT_EQ (recorders.spectrum->parallel, 1);
}

TEST_F (EditorFixture, FrequencyResponseClosesTheGeneratorPanelForGood)
{
    auto& e = open();
    e.configureMeasurementEquipment (AnalysisSpectrum, false);
    // A click at this window position has to make the generator panel visible, which the assertion
    // requires before the mode changes.
    e.mouseDown (at ({ 115.0f, 104.0f }));
    ASSERT_TRUE (recorders.generator->isVisible());

    e.configureMeasurementEquipment (AnalysisFrequencyResponse, false);
    EXPECT_FALSE (recorders.generator->isVisible());

    // Returning to spectrum does not reopen the panel.
    e.configureMeasurementEquipment (AnalysisSpectrum, false);
    EXPECT_FALSE (recorders.generator->isVisible());
}

TEST_F (EditorFixture, OscilloscopeToDynamicsKeepsScopeAndSpectrumHidesIt)
{
    auto& e = open();
    e.configureMeasurementEquipment (AnalysisOscilloscope, false);
    e.configureMeasurementEquipment (AnalysisDynamicsTest, false);
    EXPECT_TRUE (recorders.scope->isVisible());
    // Two reflections, one per scope mode, while the scope stays visible across the change.
    EXPECT_EQ (recorders.scopeControls->reflections, 2);

    e.configureMeasurementEquipment (AnalysisSpectrum, false);
    EXPECT_FALSE (recorders.scope->isVisible());
    EXPECT_FALSE (recorders.scopeControls->isVisible());
    EXPECT_TRUE (recorders.spectrum->isVisible());
}

TEST_F (EditorFixture, ModeOutsideTheTableIsStoredButConfiguresNothing)
{
    auto& e = open();
    // 7 is outside the four table modes: the value is stored, but nothing is published or
    // reflected.
    e.configureMeasurementEquipment (7, true);

    EXPECT_EQ (processor.parameters.analysisMode, 7);
    EXPECT_EQ (signalWord(), 0u);
    EXPECT_EQ (recorders.header->reflections, 0);
    EXPECT_FALSE (snapshot (e).isNull()); // painting copes with the stray value
}

TEST_F (EditorFixture, PreFaceIgnoresModeCalls)
{
    processor.parameters.analysisMode = AnalysisOscilloscope;
    // The pre face is opened with the oscilloscope mode already stored; every call below must
    // leave it that way.
    auto& e = open (true);

    e.configureMeasurementEquipment (AnalysisFrequencyResponse, true);
    e.timerCallback();
    e.parameterUpdated (0);

    EXPECT_EQ (processor.parameters.analysisMode, AnalysisOscilloscope);
    EXPECT_EQ (signalWord(), 0u);
    EXPECT_EQ (recorders.header->reflections, 0);
    // The selector must be either hidden or of zero size.
    EXPECT_FALSE (e.getControls().modeSelector.isVisible() && ! e.getControls().modeSelector.getBounds().isEmpty());
}

TEST_F (EditorFixture, ParameterUpdateReconfiguresAndPublishes)
{
    processor.parameters.analysisMode = AnalysisDynamicsTest;
    auto& e = open();
    e.parameterUpdated (0);

    EXPECT_TRUE (recorders.scope->isVisible());
    EXPECT_EQ (signalWord(), (uint32_t) SignalSharedParam);
}

TEST_F (EditorFixture, ARestoredStateReachesTheOpenWindow)
{
    // A host loads a preset or undoes a change while the window is open.
    processor.parameters.analysisMode = AnalysisSpectrum;
    auto& e = open();
    // The post face's height is kept to compare against the pre face's height later.
    const auto postHeight = e.getHeight();

    // Builds saved state from a separate processor in the same group, so only the chosen fields
    // differ from the open window's state.
    const auto stateWith = [] (bool isPre, int mode, bool mute)
    {
        TavlinAudioProcessor source;
        source.parameters.isPre = isPre;
        source.parameters.group = group;
        source.parameters.analysisMode = mode;
        source.parameters.muteOut = mute;
        source.parameters.withAnalyzers = true;
        juce::MemoryBlock state;
        source.getStateInformation (state);
        return state;
    };

    const auto post = stateWith (false, AnalysisOscilloscope, true);
    processor.setStateInformation (post.getData(), (int) post.getSize());
    // Message pumping gives the restored state the chance to reach the open window before the
    // checks.
    pumpMessages (50);
    EXPECT_EQ (e.getControls().modeSelector.getSelected().first, AnalysisOscilloscope);
    EXPECT_TRUE (e.getControls().muteButton.getToggleState());
    EXPECT_TRUE (recorders.scope->isVisible());

    const auto pre = stateWith (true, AnalysisOscilloscope, false);
    processor.setStateInformation (pre.getData(), (int) pre.getSize());
    pumpMessages (50);
    // Selection 0 of the instance type selector is expected once the pre state is loaded.
    EXPECT_EQ (e.getControls().instanceTypeSelector.getSelected().first, 0);
    EXPECT_LT (e.getHeight(), postHeight) << "the pre face is the short one";
}

// An FFT order case: the mode to open in, and whether the new impulse period is published.
struct FftCase
{
    std::string name;
    int mode;
    bool published;
};

class FftOrder : public EditorFixture, public testing::WithParamInterface<FftCase>
{
};

TEST_P (FftOrder, SetsTheImpulsePeriodAndPublishesOnlyInFrequencyResponse)
{
    auto& e = open();
    e.configureMeasurementEquipment (GetParam().mode, false);
    // The clear count is taken after the mode change, so only the clear caused by the FFT order
    // change is counted.
    const auto clears = recorders.spectrum->clears;

    // Order 15 is 2^15 = 32768 points, so at 48 kHz the frequency-response impulse repeats every
    // 32768 / 48000, about 0.6827 seconds.
    recorders.header->onFftOrderChanged (15);

    EXPECT_EQ (processor.parameters.speAnaOscillo.fftOrder, 15);
    const auto& settings = processor.parameters.parameterForMode[AnalysisFrequencyResponse]->shared.generatorSettings;
    EXPECT_NEAR (settings.repeatIntervalSec, 32768.0 / 48000.0, 1e-12);
    // The period is stored in both modes but published only in frequency response.
    EXPECT_EQ (signalWord(), GetParam().published ? (uint32_t) SignalSharedParam : 0u);
    EXPECT_EQ (recorders.spectrum->clears, clears + 1);

    if (GetParam().published)
    {
        VandrelParameterSharedBetweenBeforeAndAfter published;
        ASSERT_TRUE (TavlinAudioProcessor::sharedParam[group].tryRead (published));
        // This is the same 32768 / 48000 period, seen in the published record.
        EXPECT_NEAR (published.generatorSettings.repeatIntervalSec, 0.68266666, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, FftOrder,
                          testing::Values (FftCase { "frequencyResponse", AnalysisFrequencyResponse, true },
                                           FftCase { "spectrum", AnalysisSpectrum, false }),
                          CaseName());
} // namespace
