// The signal generator panel: what each edit stores and publishes, which knobs each signal type
// offers, its layout at the window's scales, and what a paired pre instance then plays.
#include "PanelFixture.h"

#include "Editor/SpotHelp.h"
#include "Harness/PairHarness.h"

namespace
{
using namespace tavlin::test;

using GeneratorPanel = PanelWindow;

// Each edit writes one field of the current mode's shared generator settings and raises the
// settings signal. The published record is then checked field by field, including inputSwitchToSG,
// which is set on the record directly and never through the panel, so a publish has to carry the
// whole record and not just the edited field.
TEST_F (GeneratorPanel, EachEditStoresItsFieldAndPublishesTheWholeRecord)
{
    open();
    auto& panel = generator();
    auto& settings = processor.parameters.currentModeRecord().shared.generatorSettings;
    // Set without any signal, so its presence in the published record below can only come from the
    // edits publishing everything.
    processor.parameters.currentModeRecord().shared.inputSwitchToSG = true;

    panel.typeSelector.setSelectedId (SignalSine, juce::sendNotificationSync);
    EXPECT_EQ (settings.sgType, SignalSine);
    EXPECT_TRUE (settingsSignalled());
    // Cleared so that the next signal check sees only the knob edits.
    clearSignal();

    panel.frequencyKnob.getSlider()->setValue (440.0, juce::sendNotificationSync);
    // The interval knob takes milliseconds while the record stores seconds: 1500 becomes
    // repeatIntervalSec 1.5.
    panel.intervalKnob.getSlider()->setValue (1500.0, juce::sendNotificationSync);
    // The default level shows as -6.0 dB: turn away and back.
    panel.levelKnob.getSlider()->setValue (-20.0, juce::sendNotificationSync);
    panel.levelKnob.getSlider()->setValue (-6.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (settings.frequency, 440.0);
    EXPECT_DOUBLE_EQ (settings.repeatIntervalSec, 1.5);
    // -6 dB as a gain is 10^(-6/20), about 0.50119, which matches 0.5012 within 1e-4.
    EXPECT_NEAR (settings.level, 0.5012, 1e-4);
    EXPECT_TRUE (settingsSignalled());

    const auto record = published();
    EXPECT_TRUE (record.inputSwitchToSG);
    EXPECT_EQ (record.generatorSettings.sgType, SignalSine);
    EXPECT_DOUBLE_EQ (record.generatorSettings.frequency, 440.0);
    EXPECT_DOUBLE_EQ (record.generatorSettings.repeatIntervalSec, 1.5);
    EXPECT_DOUBLE_EQ (record.generatorSettings.level, settings.level);

    // Copying the record into the controls is no edit: nothing is published.
    clearSignal();
    panel.reflectParameterToGUI();
    EXPECT_FALSE (settingsSignalled());
}

TEST_F (GeneratorPanel, CloseButtonHidesThePanel)
{
    open();
    generator().setVisible (true);
    generator().closeButton.triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (generator().isVisible());
}

TEST_F (GeneratorPanel, EachControlExplainsItself)
{
    auto& e = open();
    auto& panel = generator();
    // Each pair holds a reference to a control's own hover callback, so calling it acts as the
    // mouse entering (true) or leaving (false) that control.
    const std::pair<std::function<void (bool)>&, const char*> controls[] = {
        { panel.typeSelector.onMouseEnterExit, "Signal type of generated signal." },
        { panel.frequencyKnob.onMouseEnterExit, "Frequncy of generated signal." },
        { panel.levelKnob.onMouseEnterExit, "Level of generated signal." },
        { panel.intervalKnob.onMouseEnterExit, "Repeat interval in sec." },
    };

    for (const auto& [hover, text] : controls)
    {
        hover (true);
        EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), text);
        hover (false);
        // Leaving a control clears the message to an empty string instead of keeping the last
        // text.
        EXPECT_EQ (e.getSpotHelp().getSpotHelpMessage(), "");
    }
}

// One signal type and what the panel should offer for it: whether the frequency and interval knobs
// are enabled and whether the file load button shows.
struct TypeCase
{
    std::string name;
    int type;
    bool frequency, interval, loadButton;
};

class GeneratorTypes : public PanelWindow, public testing::WithParamInterface<TypeCase>
{
};

TEST_P (GeneratorTypes, OfferOnlyTheKnobsTheSignalUses)
{
    const auto& c = GetParam();
    open();
    auto& panel = generator();
    panel.setVisible (true);
    // The selection is sent synchronously, so the panel's enabling and relayout have already run
    // when the checks below read them.
    panel.typeSelector.setSelectedId (c.type, juce::sendNotificationSync);

    EXPECT_EQ (panel.frequencyKnob.isEnabled(), c.frequency);
    EXPECT_EQ (panel.intervalKnob.isEnabled(), c.interval);
    // The level knob stays enabled for every type, including off.
    EXPECT_TRUE (panel.levelKnob.isEnabled());
    EXPECT_EQ (panel.loadButton.isVisible(), c.loadButton);
    // The knob row moves down by the load button's row and its gap.
    EXPECT_EQ (panel.levelKnob.getY() - panel.typeSelector.getBottom(), c.loadButton ? 22 : 0);
}

// Off and sine use frequency only, white noise uses neither knob, the two-step sine uses both, and
// a wave file uses the interval plus the load button row.
INSTANTIATE_TEST_SUITE_P (Types, GeneratorTypes,
                          testing::Values (TypeCase { "off", SignalOff, true, false, false },
                                           TypeCase { "sine", SignalSine, true, false, false },
                                           TypeCase { "whiteNoise", SignalWhiteNoise, false, false, false },
                                           TypeCase { "twoStepSine", SignalTwoStepSine, true, true, false },
                                           TypeCase { "file", SignalWaveFile, false, true, true }),
                          CaseName());

class GeneratorScales : public PanelWindow, public testing::WithParamInterface<int>
{
};

// Heights follow the window scale while margins stay fixed. At 150 percent the close button is
// (int) (20 * 1.5) = 30 high, the type selector starts at 4 + 30 + 4 = 38, and the knobs are 90
// high, starting 8 in from either side.
TEST_P (GeneratorScales, HeaderAndKnobRowFollowTheWindowScale)
{
    const auto percent = GetParam();
    auto& e = open (percent);
    auto& panel = generator();
    const auto s = (float) percent / 100.0f;

    EXPECT_EQ (panel.getBounds(), e.getLayout().signalFlowArea);
    EXPECT_EQ (panel.closeButton.getHeight(), (int) (20.0f * s));
    EXPECT_EQ (panel.closeButton.getRight(), panel.getWidth() - 4);
    EXPECT_EQ (panel.typeSelector.getY(), 4 + (int) (20.0f * s) + 4);
    EXPECT_EQ (panel.levelKnob.getHeight(), (int) (60.0f * s));
    EXPECT_EQ (panel.levelKnob.getX(), 8);
    // Checks levelKnob.getRight() <= frequencyKnob.getX(), so neighbouring knobs never overlap.
    EXPECT_LT (panel.levelKnob.getRight(), panel.frequencyKnob.getX() + 1);
    EXPECT_EQ (panel.intervalKnob.getRight(), panel.getWidth() - 8);
}

INSTANTIATE_TEST_SUITE_P (Scales, GeneratorScales, testing::Values (100, 150, 200));

//==============================================================================
/** A pre and a post instance paired in one process, the panel on the post side, and what the
    pre instance outputs (the chain's input). */
class GeneratorPair : public testing::Test
{
protected:
    // Prepares and pairs the two instances, routes everything the pre instance outputs into
    // preOutput through the chain callback, then builds the panel on the post instance with a spot
    // help of its own.
    GeneratorPair()
    {
        harness.prepare();
        EXPECT_TRUE (harness.pair());
        // Runs once for each block the pre instance plays, appending both channels sample by
        // sample.
        harness.setChain ([this] (juce::AudioBuffer<float>& block)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                preOutput[0].push_back (block.getSample (0, i));
                preOutput[1].push_back (block.getSample (1, i));
            }
        });
        panel = std::make_unique<SignalGeneratorEditor> (harness.getPost(), spotHelp);
    }

    /** Runs blocks of noise input and returns what the pre instance played in them. */
    const std::vector<float>& play (int frames, int channel = 0)
    {
        // Cleared first, so each call returns only the samples of its own blocks.
        for (auto& c : preOutput)
            c.clear();

        // Frames are rounded up to whole blocks: 48000 frames at 512 per block run 94 blocks,
        // which is 48128 samples.
        for (int done = 0; done < frames; done += blockSize)
        {
            // Fresh noise in ±0.1 for each block, so any exact silence or sine in the output comes
            // from the generator.
            for (auto& c : input)
                for (auto& x : c)
                    x = 0.1f * (2.0f * random.nextFloat() - 1.0f);

            float* in[] = { input[0].data(), input[1].data() };
            float* out[] = { output[0].data(), output[1].data() };
            harness.processBlock (in, out, blockSize);
        }

        // The reference stays bound to the member vector, so the next play call replaces what it
        // shows.
        return preOutput[(size_t) channel];
    }

    /** Switches the pre instance to the generator, as the diagram's input switch does. */
    void switchToGenerator()
    {
        auto& post = harness.getPost();
        post.parameters.currentModeRecord().shared.inputSwitchToSG = true;
        // The value goes into the record before the signal is raised, so the pre instance reads
        // the new switch state when it handles the signal.
        post.signalPre (SignalInputSwitch, 1);
    }

    static constexpr int blockSize = 512;
    PairHarness harness { { 48000.0, blockSize, 2, 7 } };
    SpotHelpComponent spotHelp;
    std::unique_ptr<SignalGeneratorEditor> panel;
    std::vector<float> preOutput[2];
    std::vector<float> input[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    std::vector<float> output[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    juce::Random random { 99 };
};

// Largest absolute sample value; 0 for an empty vector.
float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (auto v : x)
        p = std::max (p, std::abs (v));
    return p;
}

// Counts steps from a negative sample to a non-negative one. One second of a 440 Hz sine at 48 kHz
// gives about 440.
int risingZeroCrossings (const std::vector<float>& x)
{
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i)
        n += (x[i - 1] < 0.0f && x[i] >= 0.0f) ? 1 : 0;
    return n;
}

TEST_F (GeneratorPair, PublishedSettingsChangeWhatThePreInstancePlays)
{
    switchToGenerator();
    play (blockSize);

    panel->typeSelector.setSelectedId (SignalSine, juce::sendNotificationSync);
    panel->frequencyKnob.getSlider()->setValue (440.0, juce::sendNotificationSync);
    panel->levelKnob.getSlider()->setValue (-12.0, juce::sendNotificationSync);

    const auto& sine = play (48000);
    // -12 dB is 10^(-12/20), about 0.2512.
    EXPECT_NEAR (peak (sine), 0.2512f, 0.001f) << "-12 dB";
    EXPECT_NEAR (risingZeroCrossings (sine), 440, 1) << "one second of 440 Hz";
    // The generator plays the same signal on both channels.
    EXPECT_EQ (preOutput[0], preOutput[1]);

    panel->typeSelector.setSelectedId (SignalWhiteNoise, juce::sendNotificationSync);
    const auto& noise = play (48000);
    EXPECT_LE (peak (noise), 0.2512f);
    // Noise at the same level stays within the sine's peak but crosses zero far more often than
    // 440 times a second.
    EXPECT_GT (risingZeroCrossings (noise), 5000) << "noise, no longer the sine";

    panel->typeSelector.setSelectedId (SignalOff, juce::sendNotificationSync);
    // With the input still switched to the generator, off must give exact silence even though
    // noise is fed in.
    EXPECT_EQ (peak (play (4 * blockSize)), 0.0f);
}
} // namespace
