// Wave files as a user picks them: what the panel keeps, stores, publishes and says, and that
// the pre instance plays an accepted file.
#include "PanelFixture.h"

#include "Editor/SpotHelp.h"
#include "Harness/PairHarness.h"

namespace
{
using namespace tavlin::test;

/** A folder of the test's own, removed afterwards. */
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // getNonexistentChildFile picks a name not yet taken under the temp folder, so each test's
    // files start in an empty folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tavlin-waves", "");
};

// The tone's frequency and peak are checked again after the pre instance plays the file.
constexpr double toneHz = 300.0;
constexpr float toneAmplitude = 0.5f;

/** A mono 16-bit WAV of a 300 Hz tone. */
juce::File writeWave (const juce::File& file, double seconds, double rate = 22050.0)
{
    // The parent is made for the deep-folder case, and the old file is deleted because a
    // FileOutputStream on an existing file appends to it.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    // The sample count is rounded: 9.9 s at 22050 Hz gives 218295 samples and 10.1 s gives 222705,
    // either side of the 10 s limit.
    const auto length = (int) std::lround (seconds * rate);
    juce::AudioBuffer<float> tone (1, length);

    for (int i = 0; i < length; ++i)
        tone.setSample (0, i, toneAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / rate));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    // A failed writer is reported, but the file is still returned so the case runs on and fails on
    // its own checks.
    EXPECT_NE (writer, nullptr) << file.getFullPathName();
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (tone, 0, length);
    return file;
}

/** A folder chain deep enough that a file in it has a path longer than the settings' field. */
juce::File deepFolder (const juce::File& root)
{
    auto folder = root;
    // Adds 200-character folders until the folder's own path exceeds filenameCapacity in UTF-8
    // bytes, so any file inside it is longer still.
    while (folder.getFullPathName().getNumBytesAsUTF8() <= (size_t) SignalGeneratorParameter::filenameCapacity)
        folder = folder.getChildFile (juce::String::repeatedString ("d", 200));
    return folder;
}

// One picked file: make builds it inside the scratch folder, and outcome is what loadFile must
// return for it.
struct WaveCase
{
    std::string name;
    std::function<juce::File (const juce::File& folder)> make;
    WaveFileCheck::Outcome outcome;
    const char* message; // part of what the user is told; nullptr when accepted
};

// Each outcome of the check has a case: lengths either side of 10 s, a missing file, text under a
// .wav name, a name outside ASCII and an over-long path; the first and fifth entries are reused by
// the playback test.
const WaveCase waveCases[] = {
    { "nineNineSeconds", [] (const juce::File& f) { return writeWave (f.getChildFile ("tone 9.9 s.wav"), 9.9); },
      WaveFileCheck::accepted, nullptr },
    { "tenOneSeconds", [] (const juce::File& f) { return writeWave (f.getChildFile ("tone 10.1 s.wav"), 10.1); },
      WaveFileCheck::tooLong, "Cannot load the file as it is too long. Maximum loadable audio length is 10 sec" },
    { "missing", [] (const juce::File& f) { return f.getChildFile ("gone.wav"); }, WaveFileCheck::missing, "does not exist" },
    { "notAudio",
      [] (const juce::File& f)
      {
          const auto file = f.getChildFile ("notes.wav");
          // Only the content is wrong here: the name still ends in .wav.
          file.replaceWithText ("not a wave file\n");
          return file;
      },
      WaveFileCheck::notAudio, "not a readable audio file" },
    { "nonAsciiName",
      [] (const juce::File& f)
      { return writeWave (f.getChildFile (juce::CharPointer_UTF8 ("\xc3\x85ngstr\xc3\xb6m \xe2\x80\x93 \xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.wav")), 9.0); },
      WaveFileCheck::accepted, nullptr },
    { "pathLongerThanTheField", [] (const juce::File& f) { return writeWave (deepFolder (f).getChildFile ("tone.wav"), 1.0); },
      WaveFileCheck::pathTooLong, "path is too long" },
};

// Each case gets its own scratch folder, and messages collects what the panel tells the user.
class WaveFiles : public PanelWindow, public testing::WithParamInterface<WaveCase>
{
protected:
    ScratchFolder scratch;
    juce::StringArray messages;
};

TEST_P (WaveFiles, GiveAClearOutcomeAndLoseNothingOfThePreviousFile)
{
    const auto& c = GetParam();
    open();
    auto& panel = generator();
    // The panel's messages go into the list, so the test can count them and read their text.
    panel.showMessage = [this] (const juce::String& m) { messages.add (m); };
    auto& settings = processor.parameters.currentModeRecord().shared.generatorSettings;

    // A file is accepted first so that a rejected pick can be shown to leave it in place;
    // clearSignal comes next so that settingsSignalled judges the case's pick alone.
    const auto previous = writeWave (scratch.folder.getChildFile ("previous.wav"), 1.0);
    ASSERT_EQ (panel.loadFile (previous), WaveFileCheck::accepted);
    clearSignal();

    const auto file = c.make (scratch.folder);
    EXPECT_EQ (panel.loadFile (file), c.outcome);

    // An accepted pick replaces the previous file; any other outcome must leave the stored name,
    // the button text and the published settings on previous.wav.
    const auto kept = c.outcome == WaveFileCheck::accepted ? file : previous;
    EXPECT_EQ (settings.getFilename(), kept.getFullPathName()) << "stored whole, as UTF-8";
    EXPECT_EQ (panel.loadButton.getButtonText(), kept.getFileName());
    EXPECT_EQ (settingsSignalled(), c.outcome == WaveFileCheck::accepted);
    EXPECT_EQ (published().generatorSettings.getFilename(), kept.getFullPathName());

    if (c.message == nullptr)
        EXPECT_TRUE (messages.isEmpty());
    else
    {
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (messages[0].contains (c.message)) << messages[0];
    }

    // After a mode change or a restore the button shows the same name.
    panel.loadButton.setButtonText ({});
    panel.reflectParameterToGUI();
    EXPECT_EQ (panel.loadButton.getButtonText(), kept.getFileName());
}

INSTANTIATE_TEST_SUITE_P (Picked, WaveFiles, testing::ValuesIn (waveCases), CaseName());

// A stored path whose file has gone stays in the settings; only the button falls back to its
// prompt.
TEST_F (PanelWindow, StoredFileThatVanishedShowsChooseAFileAndKeepsTheName)
{
    ScratchFolder scratch;
    open();
    auto& panel = generator();
    const auto file = writeWave (scratch.folder.getChildFile ("soon gone.wav"), 1.0);
    ASSERT_EQ (panel.loadFile (file), WaveFileCheck::accepted);

    file.deleteFile();
    panel.reflectParameterToGUI();
    EXPECT_EQ (panel.loadButton.getButtonText(), "Choose a file");
    EXPECT_EQ (processor.parameters.currentModeRecord().shared.generatorSettings.getFilename(), file.getFullPathName());
}

//==============================================================================
class AcceptedWaves : public testing::TestWithParam<WaveCase>
{
};

// The post panel loads the file and the paired pre instance's generator plays it; the chain
// collects channel 0 of every block into played.
TEST_P (AcceptedWaves, ArePlayedByThePreInstance)
{
    ScratchFolder scratch;
    constexpr int blockSize = 512;
    PairHarness harness ({ 48000.0, blockSize, 2, 7 });
    harness.prepare();
    ASSERT_TRUE (harness.pair());

    std::vector<float> played;
    harness.setChain ([&played] (juce::AudioBuffer<float>& b) { played.insert (played.end(), b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples()); });
    std::vector<float> in (blockSize), out (blockSize);
    float* ins[] = { in.data(), in.data() };
    float* outs[] = { out.data(), out.data() };
    const auto block = [&] { harness.processBlock (ins, outs, blockSize); };

    SpotHelpComponent help;
    SignalGeneratorEditor panel (harness.getPost(), help);
    auto& post = harness.getPost();
    // The input is switched to the generator and the level set to 0 before loading, and the peak
    // check below expects the file's own 0.5.
    post.parameters.currentModeRecord().shared.inputSwitchToSG = true;
    panel.levelKnob.getSlider()->setValue (0.0, juce::sendNotificationSync);
    panel.typeSelector.setSelectedId (SignalWaveFile, juce::sendNotificationSync);
    ASSERT_EQ (panel.loadFile (GetParam().make (scratch.folder)), WaveFileCheck::accepted);

    block(); // takes the published settings and asks for the file
    auto& generator = harness.getPre().signalGenerator;
    // Polls in 10 ms steps for up to 5 s until the background load has finished.
    for (int waited = 0; waited < 5000 && generator.getFinishedWaveLoads() == 0; waited += 10)
        juce::Thread::sleep (10);
    ASSERT_EQ (generator.getFinishedWaveLoads(), 1);

    // 48000 / 512 gives 93 blocks, 47616 samples, just under one second at 48 kHz.
    played.clear();
    for (int i = 0; i < 48000 / blockSize; ++i)
        block();

    // Rising zero crossings count the cycles: 300 Hz over 47616 samples at 48 kHz gives about
    // 297.6, so the file's 22050 Hz must be converted to the output rate rather than played sample
    // for sample.
    int crossings = 0;
    float peak = 0.0f;
    for (size_t i = 1; i < played.size(); ++i)
    {
        crossings += (played[i - 1] < 0.0f && played[i] >= 0.0f) ? 1 : 0;
        peak = std::max (peak, std::abs (played[i]));
    }

    EXPECT_NEAR (peak, toneAmplitude, 0.01f);
    EXPECT_NEAR (crossings, toneHz * played.size() / 48000.0, 2.0) << "the file's 300 Hz tone";
}

// Only accepted cases are played: the plain name and the name outside ASCII.
INSTANTIATE_TEST_SUITE_P (Picked, AcceptedWaves, testing::Values (waveCases[0], waveCases[4]), CaseName());
} // namespace
