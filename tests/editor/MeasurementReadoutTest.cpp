/*
 * Checks how the measurement read-out turns a published latency result into status and polarity
 * lines, gain-limit text and null-depth text, and how the editor window shows them. A table of
 * results drives MeasurementReadout::describe directly. Fixture tests publish a result through the
 * processor, call the window's timer callback so it picks the result up, and then inspect the
 * labels, the polarity fix button and the spot help. Further tests check that the widest texts fit
 * without overlap at each scale, and save pictures of typical states.
 */
#include "../display/PlotImages.h"
#include "EditorFixture.h"

#include "Core/LatencyResultText.h"

namespace
{
using namespace tavlin::test;

// Builds a stereo result from an outcome, per-channel latencies in samples and phases in degrees.
// Confidences default to 1, so only the cases that need doubt set them.
LatencyResult resultOf (LatencyResult::Outcome outcome, int left, int right, float phaseLeft, float phaseRight,
                        float confidenceLeft = 1.0f, float confidenceRight = 1.0f)
{
    LatencyResult r;
    r.outcome = outcome;
    r.stereo = 1;
    r.left = left;
    r.right = right;
    r.phaseLeft = phaseLeft;
    r.phaseRight = phaseRight;
    r.confidenceLeft = confidenceLeft;
    r.confidenceRight = confidenceRight;
    return r;
}

// One row of the describe table: the result and the phase-invert switch go in; the expected status
// and polarity text, warning flag and polarity-fix offer come out.
struct DescribeCase
{
    std::string name;
    LatencyResult result;
    bool phaseInvertOn;
    const char* status;
    const char* polarity;
    bool warning; // on the first line that says anything
    bool offerFix;
};

// In "allWell" the phases are 0 and 2 degrees and nothing is shown, so a small phase offset counts
// as in phase. In "inverted", phases of 180 and -179 both count as inverted and a fix is offered;
// with the switch already on, the same finding is no warning and offers no fix. "channelsDiffer"
// warns about 1000 against 1300 samples, while "lowConfidence" shows a left confidence of 0.73 as
// "73 % agree" without a warning. Failed or unclear results report "L in use kept" on the polarity
// line.
const DescribeCase describeCases[] = {
    { "nothingYet", LatencyResult {}, false, "", "", false, false },
    { "allWell", resultOf (LatencyResult::measured, 1000, 1000, 0.0f, 2.0f), false, "", "", false, false },
    { "outOfRange", resultOf (LatencyResult::outOfRange, 0, 0, 0.0f, 0.0f, 0.1f, 0.1f), false, "out of range", "L in use kept", true, false },
    { "noCorrelation", resultOf (LatencyResult::noCorrelation, 0, 0, 0.0f, 0.0f, 0.1f, 0.1f), false, "no correlation", "L in use kept", true, false },
    { "rightUnclear", resultOf (LatencyResult::measured, 1000, 1000, 0.0f, 0.0f, 1.0f, 0.2f), false, "right channel unclear", "L in use kept", true, false },
    { "channelsDiffer", resultOf (LatencyResult::measured, 1000, 1300, 0.0f, 0.0f), false, "L 1000 / R 1300", "", true, false },
    { "lowConfidence", resultOf (LatencyResult::measured, 64, 64, 0.0f, 0.0f, 0.73f, 0.9f), false, "73 % agree", "", false, false },
    { "inverted", resultOf (LatencyResult::measured, 0, 0, 180.0f, -179.0f), false, "", "inverted", true, true },
    { "invertedAndSet", resultOf (LatencyResult::measured, 0, 0, 180.0f, 180.0f), true, "", "inverted, \xc3\x98 on", false, false },
    { "oneChannelInverted", resultOf (LatencyResult::measured, 0, 0, 0.0f, 180.0f), false, "", "differs L / R", true, true },
    { "rotated", resultOf (LatencyResult::measured, 0, 0, 45.0f, 45.0f), false, "", "rotated 45\xc2\xb0", true, false },
};

class Describe : public testing::TestWithParam<DescribeCase>
{
};

TEST_P (Describe, SaysWhatTheMeasurementFound)
{
    const auto& c = GetParam();
    // 1000 is passed as the latency in use, which is the number a failure's detail must quote.
    const auto lines = MeasurementReadout::describe (c.result, 1000, c.phaseInvertOn);

    EXPECT_EQ (lines.status.text, juce::String (juce::CharPointer_UTF8 (c.status)));
    EXPECT_EQ (lines.polarity.text, juce::String (juce::CharPointer_UTF8 (c.polarity)));
    EXPECT_EQ (lines.offerPolarityFix, c.offerFix);

    // The warning flag belongs to the status line when it has text; otherwise it is read from the
    // polarity line.
    const auto& first = lines.status.text.isNotEmpty() ? lines.status : lines.polarity;
    EXPECT_EQ (first.warning, c.warning);

    // Whatever is shown explains itself on hover.
    for (const auto* line : { &lines.status, &lines.polarity })
        EXPECT_EQ (line->text.isEmpty(), line->detail.isEmpty()) << line->text;

    // A failure says why in the command-line tool's words, and that the latency stays.
    if (! LatencyResultText::isUsable (c.result) && c.result.outcome != LatencyResult::none)
    {
        EXPECT_TRUE (lines.status.detail.contains (LatencyResultText::cannotMeasureReason (c.result)));
        EXPECT_TRUE (lines.status.detail.contains ("stays 1000 samples"));
    }
}

// Each table row runs as its own named test instance.
INSTANTIATE_TEST_SUITE_P (Results, Describe, testing::ValuesIn (describeCases), CaseName());

TEST (ReadoutText, GainMatchAndNullDepth)
{
    // Gain-match text appears only once the limit is reached. The limit is shown with one decimal,
    // so -20 reads "-20.0 dB", and it is flagged as a warning.
    EXPECT_TRUE (MeasurementReadout::describeGainMatch (false, 3.0f).text.isEmpty());
    const auto limit = MeasurementReadout::describeGainMatch (true, -20.0f);
    EXPECT_EQ (limit.text, "limit: -20.0 dB");
    EXPECT_TRUE (limit.warning);

    // A null reading whose first field is false gives empty text. When it is true, the raw depth
    // is rounded to one decimal (-62.14 becomes "-62.1"), and NullDepthMeter::exactDb as the
    // matched depth reads "exact".
    EXPECT_TRUE (MeasurementReadout::describeNull ({ false, -60.0f, -80.0f }).first.text.isEmpty());
    const auto [raw, matched] = MeasurementReadout::describeNull ({ true, -62.14f, NullDepthMeter::exactDb });
    EXPECT_EQ (raw.text, "null -62.1 dB");
    EXPECT_EQ (matched.text, "matched exact");
}

//==============================================================================
TEST_F (EditorFixture, OneClickSetsThePhaseInvertOfAnInvertingChain)
{
    auto& window = open();
    auto& readout = window.getReadout();
    // Both channels at 180 degrees is a chain that inverts, so the window should show the fix
    // button.
    processor.latencyResult.publish (resultOf (LatencyResult::measured, 0, 0, 180.0f, 180.0f));

    // Calling the timer callback directly makes the window read the published result without
    // waiting for a real timer tick.
    window.timerCallback();
    EXPECT_EQ (readout.polarity.getText(), "inverted");
    ASSERT_TRUE (readout.fixPolarity.isVisible());
    EXPECT_FALSE (readout.fixPolarity.getBounds().isEmpty());

    readout.fixPolarity.triggerClick();
    // Gives queued messages from the click a chance to run before the parameter and the controls
    // are checked.
    pumpMessages (20);

    EXPECT_TRUE (processor.parameters.phaseInvert.load());
    EXPECT_TRUE (window.getControls().phaseInvertButton.getToggleState());
    // With phase invert now on, the finding no longer needs a fix, so the button hides.
    EXPECT_FALSE (readout.fixPolarity.isVisible());
}

TEST_F (EditorFixture, AFailedMeasurementKeepsTheLatencyAndSaysWhy)
{
    auto& window = open();
    // The latency label must still show this value after the measurement fails.
    processor.parameters.usedLatency = 1000;
    processor.latencyResult.publish (resultOf (LatencyResult::outOfRange, 0, 0, 0.0f, 0.0f, 0.1f, 0.1f));

    window.timerCallback();
    EXPECT_EQ (window.getControls().latencyLabel.getText(), "L = 1000");
    EXPECT_EQ (window.getReadout().status.getText(), "out of range");
    EXPECT_TRUE (window.getReadout().status.getTooltip().contains ("shorten the chain's delay"));

    // The spot help tells the whole story while the mouse is over the line.
    window.getReadout().status.mouseEnter (mouseAt (window.getReadout().status, {}));
    // Hovering passes the line's full explanation to the window's spot help, not only the short
    // label text.
    EXPECT_TRUE (window.getSpotHelp().getSpotHelpMessage().contains ("out of range"));
}

TEST_F (EditorFixture, PreFaceShowsNoReadout)
{
    processor.latencyResult.publish (resultOf (LatencyResult::measured, 0, 0, 180.0f, 180.0f));
    // open(true) gives the pre face, and the result is already pending when the window opens.
    auto& window = open (true);
    window.timerCallback();
    auto& r = window.getReadout();

    // Empty bounds mean the pre face gives the read-out no space at all.
    for (auto* c : std::initializer_list<juce::Component*> { &r.status, &r.polarity, &r.gainLimit, &r.nullRaw, &r.nullMatched })
        EXPECT_TRUE (c->getBounds().isEmpty());
    EXPECT_FALSE (r.fixPolarity.isVisible());
}

//==============================================================================
class ReadoutFit : public EditorFixture, public testing::WithParamInterface<int>
{
};

TEST_P (ReadoutFit, EveryTextIsWholeAndNothingOverlaps)
{
    // Opens the window at the scale from the parameter, in per cent: 100, 150 or 200.
    auto& window = open (false, true, GetParam());
    auto& r = window.getReadout();

    // The widest text each line can show.
    const std::pair<juce::Label*, juce::String> widest[] = {
        { &r.status, "right channel unclear" },
        { &r.status, "L 384000 / R 384000" },
        { &r.polarity, juce::String (juce::CharPointer_UTF8 ("rotated -135\xc2\xb0")) },
        { &r.polarity, juce::String (juce::CharPointer_UTF8 ("inverted, \xc3\x98 on")) },
        { &r.polarity, "L in use kept" },
        { &r.gainLimit, "limit: -40.0 dB" },
        { &r.nullRaw, "null -300.0 dB" },
        { &r.nullMatched, "matched -300.0 dB" },
        { &window.getControls().latencyLabel, "L = 480000" },
    };

    for (const auto& [label, text] : widest)
    {
        // The text is measured with the label's own font at this scale, so it fits only if its
        // width stays within the label's width.
        const auto width = label->getFont().getStringWidthFloat (text);
        EXPECT_LE (width, (float) label->getWidth()) << text << " at " << GetParam() << " %";
    }

    // The read-out's parts keep clear of each other and of the window's controls.
    auto c = window.getControls();
    std::vector<juce::Component*> parts { &r.status, &r.polarity, &r.gainLimit, &r.nullRaw, &r.nullMatched, &r.fixPolarity,
                                          &c.latencyCorrectionButton, &c.latencyLabel, &c.matchGainButton,
                                          &c.phaseInvertButton, &c.muteButton, &c.channelSelector,
                                          &c.bypassGainSlider, &c.processedGainSlider };

    // Each unordered pair is compared once, since j starts after i. The 14 parts therefore give 91
    // comparisons.
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE (parts[i]->getBounds().intersects (parts[j]->getBounds()))
                << parts[i]->getName() << " " << parts[i]->getBounds().toString() << " / " << parts[j]->getName() << " "
                << parts[j]->getBounds().toString();
}

INSTANTIATE_TEST_SUITE_P (Scales, ReadoutFit, testing::Values (100, 150, 200));

// One saved picture's setup: the result, both switch states, and how closely the aligned signal
// matches the processed one.
struct PictureState
{
    const char* name;
    LatencyResult result;
    bool phaseInvertOn, gainLimitReached;
    float differenceGain; // of the aligned signal against the processed one
};

// The read-out's states as pictures in the build folder (docs/ has copies).
TEST_F (EditorFixture, ReadoutPictures)
{
    const PictureState states[] = {
        // A chain that inverts and delays the right channel, after a gain match at its limit.
        { "readout", resultOf (LatencyResult::measured, 1000, 1300, 180.0f, 180.0f, 0.9f, 0.8f), false, true, 0.99f },
        // A measurement that failed: the latency in use stays.
        { "readout-failed", resultOf (LatencyResult::outOfRange, 0, 0, 0.0f, 0.0f, 0.1f, 0.1f), false, false, 0.99f },
        // An inverting chain after "Set Ø": the difference nulls.
        { "readout-inverted-set", resultOf (LatencyResult::measured, 1000, 1000, 180.0f, 180.0f), true, false, 1.0f },
    };

    // Each state is drawn at 100 and 200 per cent, opening a window each time.
    for (const auto& state : states)
        for (const auto scale : { 100, 200 })
        {
            auto& window = open (false, false, scale);
            processor.parameters.usedLatency = 1000;
            processor.parameters.phaseInvert = state.phaseInvertOn;
            processor.latencyResult.publish (state.result);
            processor.gainMatchLimitReached.store (state.gainLimitReached);
            processor.gainMatchUnlimitedDb.store (-20.0f);

            // A quarter second of the chain's two signals.
            std::vector<float> processed (12000), aligned (12000);
            // A sine advancing 0.05 radians per sample. The aligned copy is the same sine scaled
            // by differenceGain, so 0.99 leaves a one per cent difference and 1.0 leaves none.
            for (size_t i = 0; i < processed.size(); ++i)
            {
                processed[i] = std::sin (0.05f * (float) i);
                aligned[i] = state.differenceGain * processed[i];
            }
            // Both channels point at the same buffer, so left and right give equal readings.
            const float* p[2] = { processed.data(), processed.data() };
            const float* a[2] = { aligned.data(), aligned.data() };
            // The last argument is the inverse of differenceGain, for example about 1.0101 for
            // 0.99.
            processor.nullDepth.add (p, a, 2, (int) processed.size(), 1.0f, 1.0f / state.differenceGain);

            window.timerCallback();
            keepImage (snapshot (window), juce::String (state.name) + "-" + juce::String (scale));
        }
}
} // namespace
