// What hosts do to an open window: impose a size, restore a state, change the rate.
#include "../display/PlotImages.h"
#include "ShippedWindow.h"
#include "WaitFor.h"

#include <functional>

namespace
{
using namespace tavlin::test;

/** A state document as a host stores it, from a processor set up by `setUp`. */
juce::MemoryBlock stateWith (const std::function<void (VandrelParameterForSerialization&)>& setUp)
{
    // A fresh post instance whose parameters setUp adjusts before its state is saved, so each test
    // controls exactly what the restore brings.
    TavlinAudioProcessor source;
    source.parameters.isPre = false;
    setUp (source.parameters);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

void restore (TavlinAudioProcessor& processor, const juce::MemoryBlock& state)
{
    // The state size is cast to int because setStateInformation takes an int length.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50); // the window hears of it on the message thread
}

void prepareAt (TavlinAudioProcessor& processor, double rate)
{
    // Both the stored rate and prepareToPlay are updated, as a host does on a rate change.
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);
}

//==============================================================================
class RestoredMode : public ShippedWindow, public testing::WithParamInterface<int>
{
};

// The window is opened in a mode of the other display and ticked once, then a state in mode is
// restored. Only the restored mode's display may then be visible, with only its worker (the
// spectrum engine or the scope capture) active.
TEST_P (RestoredMode, ShowsOnlyThatModesDisplayAndRunsOnlyItsWorker)
{
    const auto mode = GetParam();
    // Opened in a mode of the other display, so that the restore has to swap them.
    const auto spectrumMode = mode == AnalysisSpectrum || mode == AnalysisFrequencyResponse;
    // Picks a mode from the opposite display, so the restore has to swap displays.
    processor.parameters.analysisMode = spectrumMode ? AnalysisOscilloscope : AnalysisSpectrum;
    openShipped().timerCallback(); // the first tick configures; what follows is the restore's alone

    restore (processor, stateWith ([mode] (auto& p)
    {
        p.analysisMode = mode;
        p.withAnalyzers = true;
    }));

    EXPECT_EQ (spectrum().isVisible(), spectrumMode);
    EXPECT_EQ (spectrum().getEngine().isActive(), spectrumMode);
    EXPECT_EQ (scope().isVisible(), ! spectrumMode);
    EXPECT_EQ (scope().getCapture().isActive(), ! spectrumMode);
    EXPECT_EQ (editor->getAnalyzerParts().oscilloscopeControls->isVisible(), ! spectrumMode);
}

// Spectrum and frequency response use the spectrum display, while oscilloscope and dynamics test
// use the scope.
INSTANTIATE_TEST_SUITE_P (Modes, RestoredMode,
                          testing::Values (AnalysisSpectrum, AnalysisOscilloscope, AnalysisFrequencyResponse,
                                           AnalysisDynamicsTest));

TEST_F (ShippedWindow, ARestoredFftSizeIsTheEnginesSize)
{
    // An order of 10 gives 2^10 = 1024 points, and 13 gives 8192.
    processor.parameters.speAnaOscillo.fftOrder = 10;
    openShipped();
    ASSERT_EQ (spectrum().getEngine().getFFTSize(), 1024);

    restore (processor, stateWith ([] (auto& p)
    {
        p.withAnalyzers = true;
        p.speAnaOscillo.fftOrder = 13;
    }));

    // Polls until the size matches, so the engine's resize does not have to finish within
    // restore's own 50 ms of message pumping.
    EXPECT_TRUE (waitFor ([this] { return spectrum().getEngine().getFFTSize() == 8192; }))
        << spectrum().getEngine().getFFTSize();
}

//==============================================================================
class RateChange : public ShippedWindow, public testing::WithParamInterface<double>
{
};

TEST_P (RateChange, FrequencyResponseKeepsProducingFrames)
{
    // An order of 12 gives 4096 points per frame.
    constexpr int fftOrder = 12, fftSize = 1 << fftOrder;
    processor.parameters.analysisMode = AnalysisFrequencyResponse;
    processor.parameters.speAnaOscillo.fftOrder = fftOrder;
    auto& window = openShipped();
    // The first tick configures at 48 kHz; the second, after the rate change, has to take up the
    // new rate.
    window.timerCallback();

    const auto rate = GetParam();
    prepareAt (processor, rate);
    window.timerCallback();

    // The pre instance's impulse train, at the period it was told, on the bypassed channel
    // that starts the frames.
    VandrelParameterSharedBetweenBeforeAndAfter published;
    // Reads the record the pre side published for this group, to learn which impulse period the
    // frames expect.
    ASSERT_TRUE (TavlinAudioProcessor::sharedParam[group].tryRead (published));
    // The period in samples at the new rate; an interval of 0.1 s would give 4410 at 44100 Hz.
    const auto period = (int) std::lround (published.generatorSettings.repeatIntervalSec * rate);
    // Every frame of fftSize samples has to fit between two impulses.
    EXPECT_GE (period, fftSize);

    // Four periods of input. max (period, 1) keeps the loop step positive if the period rounds to
    // 0.
    const auto length = 4 * std::max (period, 1);
    std::vector<float> silence ((size_t) length), impulses ((size_t) length);
    for (int i = 0; i < length; i += std::max (period, 1))
        impulses[(size_t) i] = 1.0f;

    const auto framesBefore = spectrum().getEngine().getNumTransformedFrames();
    const float* channels[4] = { impulses.data(), impulses.data(), impulses.data(), silence.data() };
    // All four channels are pushed in one call, and the whole length has to fit into the queue.
    ASSERT_EQ (processor.spectrumQueue.addToFifo (channels, 4, length, false), length);

    // At least three new frames have to come out of the four periods.
    EXPECT_TRUE (waitFor ([this, framesBefore] { return spectrum().getEngine().getNumTransformedFrames() >= framesBefore + 3; }));
}

INSTANTIATE_TEST_SUITE_P (From48kHz, RateChange, testing::Values (44100.0, 32000.0));

//==============================================================================
class IdleRate : public EditorFixture, public testing::WithParamInterface<double>
{
};

// The match gain button is enabled on a timer tick until a one-shot match is flagged as running,
// at every rate in the list.
TEST_P (IdleRate, MatchGainIsOfferedUntilAMatchRuns)
{
    prepareAt (processor, GetParam());
    auto& window = open();
    auto& button = window.getControls().matchGainButton;

    window.timerCallback();
    EXPECT_TRUE (button.isEnabled());

    processor.gainMatchOneShotRunning.store (true);
    window.timerCallback();
    EXPECT_FALSE (button.isEnabled());
}

INSTANTIATE_TEST_SUITE_P (Rates, IdleRate, testing::Values (44100.0, 48000.0, 96000.0, 192000.0, 352800.0, 384000.0));

//==============================================================================
struct ImposedCase
{
    std::string name;
    bool isPre, withAnalyzers;
    int width, height;
};

class ImposedSize : public EditorFixture, public testing::WithParamInterface<ImposedCase>
{
};

// Snapshots the window at its own size, then at the size the host imposes. Within the own-size
// bounds every pixel must match within a tolerance of 2, and every pixel outside them must be the
// plain background.
TEST_P (ImposedSize, LaysOutAsAtItsOwnSizeAndLeavesTheRestPlain)
{
    const auto& c = GetParam();
    auto& window = open (c.isPre, c.withAnalyzers);
    const auto own = snapshot (window);

    // Cases both larger and smaller than the window's own size; at 100x100 the snapshot is clipped
    // and the stray count stays 0.
    window.setSize (c.width, c.height); // as the host's window does
    const auto imposed = snapshot (window);

    int differing = 0, stray = 0;

    for (int y = 0; y < imposed.getHeight(); ++y)
    {
        for (int x = 0; x < imposed.getWidth(); ++x)
        {
            const auto pixel = imposed.getPixelAt (x, y);

            if (own.getBounds().contains (x, y))
                differing += closeTo (pixel, own.getPixelAt (x, y), 2) ? 0 : 1;
            else
                stray += closeTo (pixel, gCommonBG, 2) ? 0 : 1;
        }
    }

    EXPECT_EQ (differing, 0) << "the laid-out part changed";
    EXPECT_EQ (stray, 0) << "something was drawn in the extra room";
    // Keeps the imposed image under the case's name.
    keepImage (imposed, "imposed-" + juce::String (c.name));
}

INSTANTIATE_TEST_SUITE_P (Hosts, ImposedSize,
                          testing::Values (ImposedCase { "pre392x170", true, false, 392, 170 },
                                           ImposedCase { "postClosed392x420", false, false, 392, 420 },
                                           ImposedCase { "postClosed1200x600", false, false, 1200, 600 },
                                           ImposedCase { "postOpen1200x600", false, true, 1200, 600 },
                                           ImposedCase { "postOpen392x420", false, true, 392, 420 },
                                           ImposedCase { "pre100x100", true, false, 100, 100 },
                                           ImposedCase { "postClosed100x100", false, false, 100, 100 }),
                          CaseName());
} // namespace
