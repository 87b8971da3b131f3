// The analyzer header: FFT size and its effect on the Frequency Response test signal, target
// channel, and its layout.
#include "PanelFixture.h"

namespace
{
using namespace tavlin::test;
using Toggle = AnalyzerHeaderControl::Toggle;

// Parameterised by analysis mode, so the same FFT-size sweep runs in every mode listed in the
// instantiation below.
class FftSizePerMode : public PanelWindow, public testing::WithParamInterface<int>
{
};

TEST_P (FftSizePerMode, RepeatsTheImpulseOncePerFrameAndPublishesOnlyInFrequencyResponse)
{
    const auto mode = GetParam();
    open();
    switchMode (mode);
    clearSignal();
    // The Frequency Response record's generator settings are held by reference, so they reflect
    // each FFT change even while another mode is active.
    const auto& response = processor.parameters.parameterForMode[AnalysisFrequencyResponse]->shared.generatorSettings;

    // Orders are set out of sequence. Order 15 gives a repeat interval of 32768 / 48000 ≈ 0.683 s,
    // and order 8 gives 256 / 48000 ≈ 5.3 ms: one impulse per FFT frame at 48 kHz.
    for (const auto order : { 15, 8, 12 })
    {
        header().fftSelector.setSelectedId (order, juce::sendNotificationSync);

        EXPECT_EQ (processor.parameters.speAnaOscillo.fftOrder, order);
        EXPECT_DOUBLE_EQ (response.repeatIntervalSec, std::pow (2.0, order) / 48000.0);

        // The change is signalled and published only in Frequency Response mode. The signal is
        // cleared so that each order is checked on its own.
        if (mode == AnalysisFrequencyResponse)
        {
            EXPECT_TRUE (settingsSignalled());
            EXPECT_DOUBLE_EQ (published().generatorSettings.repeatIntervalSec, response.repeatIntervalSec);
            clearSignal();
        }
        else
        {
            EXPECT_FALSE (settingsSignalled()) << "order " << order;
        }
    }

    // The last order set, 12, must remain: 4096 / 48000 ≈ 85.3 ms.
    EXPECT_NEAR (response.repeatIntervalSec, 4096.0 / 48000.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Modes, FftSizePerMode,
                          testing::Values (AnalysisSpectrum, AnalysisOscilloscope, AnalysisFrequencyResponse, AnalysisDynamicsTest));

TEST_F (PanelWindow, FftSizeRebuildsTheAnalyzersTransform)
{
    open();
    // The reference dynamic_cast throws std::bad_cast if this slot holds anything other than a
    // SpectrumAnalyzer.
    auto& spectrum = dynamic_cast<SpectrumAnalyzer&> (*editor->getAnalyzerParts().spectrumAnalyzer);
    header().fftSelector.setSelectedId (15, juce::sendNotificationSync);

    // The worker puts the new transform in use at its next pass.
    for (int waited = 0; waited < 2000 && spectrum.getEngine().getFFTSize() != 32768; waited += 10)
        pumpMessages (10);
    // Polling gives up after 2000 ms in 10 ms steps, so a slow worker fails the check rather than
    // hanging the test.
    EXPECT_EQ (spectrum.getEngine().getFFTSize(), 32768);
}

TEST_F (PanelWindow, TargetSelectorStoresTheChannelAndExplainsItself)
{
    auto& e = open();
    auto& target = header().targetSelector;

    // Each caption maps to the value stored in chmode: L+R is 1, L is 2, R is 3 and S is 4. Items
    // are found by their text, so their order in the box does not matter.
    for (const auto& [text, chmode] : { std::pair<const char*, int> { "S", 4 }, { "L", 2 }, { "R", 3 }, { "L+R", 1 } })
    {
        for (int i = 0; i < target.getNumItems(); ++i)
            if (target.getItemText (i) == text)
                target.setSelectedItemIndex (i, juce::sendNotificationSync);

        EXPECT_EQ (processor.parameters.speAnaOscillo.chmode.load(), chmode) << text;
    }

    // Entering a control posts its help text to the spot-help view, and leaving one clears the
    // message to an empty string.
    target.onMouseEnterExit (true);
    EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "Analysis target channel. S is the difference of L and R ( L - R ).");
    header().fftSelector.onMouseEnterExit (true);
    EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "FFT Size used for spectrum analyzer and frequency response.");
    header().fftSelector.onMouseEnterExit (false);
    EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "");
}

struct HeaderLayoutCase
{
    std::string name;
    int mode, percent;
    std::vector<std::pair<Toggle, int>> placed; // toggle and its least unscaled width, left to right
};

class HeaderLayout : public PanelWindow, public testing::WithParamInterface<HeaderLayoutCase>
{
};

TEST_P (HeaderLayout, PlacesTheModesTogglesAfterTheSelectors)
{
    const auto& c = GetParam();
    open (c.percent);
    switchMode (c.mode);
    auto& h = header();
    // Units become pixels by truncation. At 150 %, w (5) is 7 and w (60) is 90, so the FFT
    // selector must end at 4 × 90 + 7 = 367; at 100 % it ends at 245.
    const auto ui = (float) c.percent / 100.0f;
    const auto w = [ui] (int units) { return (int) ((float) units * ui); };

    EXPECT_EQ (h.targetLabel.getWidth(), w (60));
    EXPECT_EQ (h.fftSelector.getRight(), 4 * w (60) + w (5));

    // Side by side; wider than usual only where the caption needs it (whole captions: TextFit).
    auto x = h.fftSelector.getRight() + w (5);
    for (const auto& [toggle, width] : c.placed)
    {
        const auto bounds = h.getToggle (toggle).getBounds();
        // Zeroing the width compares only position and height: each toggle starts where the
        // previous one ended, at the top, and spans the header's full height.
        EXPECT_EQ (bounds.withWidth (0), juce::Rectangle<int> (x, 0, 0, h.getHeight())) << toggle;
        EXPECT_GE (bounds.getWidth(), w (width)) << toggle;
        x = bounds.getRight();
    }
    // All placed toggles together must fit inside the header's width.
    EXPECT_LE (x, h.getWidth());

    // The toggles not listed for the mode, out of all seven, must have empty bounds, which means
    // they are left out of the layout.
    for (int t = 0; t < 7; ++t)
        if (std::none_of (c.placed.begin(), c.placed.end(), [t] (const auto& p) { return p.first == t; }))
            EXPECT_TRUE (h.getToggle ((Toggle) t).getBounds().isEmpty()) << t;
}

INSTANTIATE_TEST_SUITE_P (
    Modes, HeaderLayout,
    testing::Values (
        HeaderLayoutCase { "spectrum100", AnalysisSpectrum, 100, { { Toggle::toggleA, 85 }, { Toggle::toggleB, 85 }, { Toggle::toggleDiff, 60 } } },
        HeaderLayoutCase { "oscilloscope150", AnalysisOscilloscope, 150, { { Toggle::toggleA, 85 }, { Toggle::toggleB, 85 }, { Toggle::toggleDiff, 60 } } },
        HeaderLayoutCase { "response200", AnalysisFrequencyResponse, 200, { { Toggle::toggleDiff, 60 }, { Toggle::toggleDiffPhase, 60 } } }),
    CaseName());
} // namespace
