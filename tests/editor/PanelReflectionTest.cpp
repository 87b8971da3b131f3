// The three panels follow the analysis mode: each shows the record of the current mode, and
// each edit writes that record and no other.
#include "PanelFixture.h"

namespace
{
using namespace tavlin::test;
using Toggle = AnalyzerHeaderControl::Toggle;

struct ModeCase
{
    std::string name;
    int mode;
    bool generatorShown; // the Frequency Response mode closes the generator panel
    // Whether the oscilloscope control panel is visible after switching to the mode.
    bool scopeShown;
};

// Of the four modes, only oscilloscope and dynamics test show the scope panel, and only frequency
// response hides the generator.
const ModeCase modeCases[] = {
    { "spectrum", AnalysisSpectrum, true, false },
    { "oscilloscope", AnalysisOscilloscope, true, true },
    { "frequencyResponse", AnalysisFrequencyResponse, false, false },
    { "dynamicsTest", AnalysisDynamicsTest, true, true },
};

class PanelsPerMode : public PanelWindow, public testing::WithParamInterface<ModeCase>
{
protected:
    /** Gives every generator and display record values of its own. */
    void makeRecordsDistinct()
    {
        auto& p = processor.parameters;
        // Three generator types, one per mode record; generatorRecordIndex maps the modes onto
        // records 0, 1 and 2.
        const int types[] = { SignalSine, SignalImpulseTrain, SignalTwoStepSine };

        for (int i = 0; i < VandrelParameterForSerialization::numModeRecords; ++i)
        {
            auto& g = p.analysisModeParameters[i].shared.generatorSettings;
            g.sgType = types[i];
            // For example, record 1 gets 500 Hz, level 0.25 (about −12.04 dB on the knob) and a
            // 1.5 s repeat interval.
            g.frequency = 250.0 * (i + 1);
            g.level = 0.5 / (i + 1);
            g.repeatIntervalSec = 0.5 * (i + 2);
        }

        // Every display record gets a different pattern of toggles and values, and its trigger
        // mode is m + 1, so the four records span modes 1 to 4; ioViewScale is 2 in every record,
        // which the panel shows as 6.0206 dB.
        for (int m = 0; m < SpeAnaOscilloParameter::numModes; ++m)
        {
            auto& r = p.speAnaOscillo.modeDependent[(size_t) m];
            r.showA = m % 2 == 0;
            r.showB = m % 2 == 1;
            r.showDiff = m >= 2;
            r.showPhaseDiff = m == 2;
            r.scopeShowRangeSec = 0.01 * (m + 1);
            r.scopeTriggerMode = m + 1;
            r.scopeYexg1 = 0.5f * (float) (m + 1);
            r.scopeYoffset2 = -0.1f * (float) m;
            r.ioViewScale = 2.0f;
            r.showIOview = m == 1;
            r.incrementalDisplayMode = m != 1;
            r.scopeLongTermMode = m == 3;
        }

        // FFT order and channel mode are not kept per mode, so the header must show 13 and 3 in
        // every mode.
        p.speAnaOscillo.fftOrder = 13;
        p.speAnaOscillo.chmode = 3;
    }
};

TEST_P (PanelsPerMode, ReflectTheModesOwnRecord)
{
    const auto& c = GetParam();
    makeRecordsDistinct();
    open();
    // The generator is shown before the switch, so the visibility check below tells whether
    // switching to the mode closes it.
    generator().setVisible (true);
    switchMode (c.mode);

    const auto& p = processor.parameters;
    // The generator record comes through parameterForMode, while the display record is indexed by
    // the mode directly.
    const auto& g = p.parameterForMode[c.mode]->shared.generatorSettings;
    const auto& r = p.speAnaOscillo.modeDependent[(size_t) c.mode];

    EXPECT_EQ (generator().isVisible(), c.generatorShown);

    if (c.generatorShown)
    {
        EXPECT_EQ (generator().typeSelector.getSelectedId(), g.sgType);
        EXPECT_NEAR (generator().frequencyKnob.getSlider()->getValue(), g.frequency, 0.01);
        // The level knob shows decibels: 20·log10 (level), so a level of 0.5 reads as about −6.02.
        EXPECT_NEAR (generator().levelKnob.getSlider()->getValue(), 20.0 * std::log10 (g.level), 0.05);
        EXPECT_NEAR (generator().intervalKnob.getSlider()->getValue(), g.repeatIntervalSec * 1000.0, 1e-9);
    }

    auto& h = header();
    EXPECT_EQ (h.fftSelector.getSelectedId(), 13);
    EXPECT_EQ (h.targetSelector.getSelectedId(), 3);
    EXPECT_EQ (h.getToggle (Toggle::toggleA).getToggleState(), r.showA);
    EXPECT_EQ (h.getToggle (Toggle::toggleB).getToggleState(), r.showB);
    EXPECT_EQ (h.getToggle (Toggle::toggleDiff).getToggleState(), r.showDiff);
    EXPECT_EQ (h.getToggle (Toggle::toggleDiffPhase).getToggleState(), r.showPhaseDiff);
    // The same Diff toggle is labelled Gain in frequency response mode.
    EXPECT_EQ (h.getToggle (Toggle::toggleDiff).getButtonText(), c.mode == AnalysisFrequencyResponse ? "Gain" : "Diff");

    auto& s = scopePanel();
    EXPECT_EQ (s.isVisible(), c.scopeShown);

    if (c.scopeShown)
    {
        // The range knob shows milliseconds, so 0.02 s reads as 20.
        EXPECT_NEAR (s.rangeKnob.getSlider()->getValue(), 1000.0 * r.scopeShowRangeSec, 1e-6);
        EXPECT_EQ (s.triggerModeBox.getSelectedId(), r.scopeTriggerMode);
        EXPECT_NEAR (s.yExg1Knob.getSlider()->getValue(), 20.0 * std::log10 (r.scopeYexg1), 1e-4);
        EXPECT_NEAR (s.yOffset2Knob.getSlider()->getValue(), r.scopeYoffset2, 1e-6);
        EXPECT_NEAR (s.ioScaleKnob.getSlider()->getValue(), 6.0206, 1e-3);
        EXPECT_EQ (s.ioToggle.getToggleState(), r.showIOview);
        EXPECT_EQ (s.incToggle.getToggleState(), r.incrementalDisplayMode);
        EXPECT_EQ (s.modeButton.getSelected(), std::make_pair (0, r.scopeLongTermMode ? 1 : 0));
        // The shift cell is enabled exactly when the trigger mode is 1.
        EXPECT_EQ (s.shiftButtons.isCellEnabled (0, 0), r.scopeTriggerMode == 1);
    }
}

TEST_P (PanelsPerMode, EditsLandInTheModesRecordOnly)
{
    const auto& c = GetParam();
    open();
    switchMode (c.mode);
    // Snapshot of every record as text, compared after the edits to find which records they wrote.
    const auto before = records();

    auto& diff = header().getToggle (Toggle::toggleDiff);
    // Synchronous notification, so the record has been written before records() is read again.
    diff.setToggleState (! diff.getToggleState(), juce::sendNotificationSync);
    std::vector<int> expected { displayRecordIndex (c.mode) };

    if (c.generatorShown)
    {
        // The level is set to −20 first so that the move to −6 is always a change, even if the
        // knob already stood at −6; 10^(−6/20) ≈ 0.5012.
        generator().levelKnob.getSlider()->setValue (-20.0, juce::sendNotificationSync);
        generator().levelKnob.getSlider()->setValue (-6.0, juce::sendNotificationSync);
        // The generator index goes first because generator records come before the display records
        // in records(), and changed() lists indices in rising order.
        expected.insert (expected.begin(), generatorRecordIndex (c.mode));
        EXPECT_NEAR (processor.parameters.parameterForMode[c.mode]->shared.generatorSettings.level, 0.5012, 1e-4);
    }

    if (c.scopeShown)
    {
        // 6 dB gives 10^(6/20) ≈ 1.9953; this writes the display record that is already expected,
        // so the list stays the same.
        scopePanel().yExg1Knob.getSlider()->setValue (6.0, juce::sendNotificationSync);
        EXPECT_NEAR (processor.parameters.speAnaOscillo.modeDependent[(size_t) c.mode].scopeYexg1, 1.9953f, 1e-4);
    }

    // Exactly the expected records changed, with no other mode's record touched.
    EXPECT_EQ (changed (before, records()), expected);
}

INSTANTIATE_TEST_SUITE_P (Modes, PanelsPerMode, testing::ValuesIn (modeCases), CaseName());
} // namespace
