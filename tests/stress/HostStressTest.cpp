// The shipped binaries, loaded the way a host loads them, through a session that a busy host
// can produce: odd rates, block sizes that change on every call, prepare/release cycles, state
// saved and restored on the message thread while audio runs, copies of the pair created and
// destroyed in the same group, the window opened and closed. Afterwards the pair must still null.

#include "HostedTavlinState.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

namespace
{
// Two JUCE copies (ours and the plug-in's) talk to one X display from several threads. Without a
// window manager some of the atoms JUCE asks for do not exist; Xlib's default handler would end
// the process on that harmless error, so it is logged instead, as a host does.
int logXError (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);
    return 0;
}

const bool xlibReady = []
{
    XInitThreads();
    XSetErrorHandler (logXError);
    return true;
}();

constexpr int maxBlock = 8192;
constexpr int group = 7;

juce::String stateDocument (bool isPre)
{
    return juce::String ("<Tavlin><ParameterForSerialization isPre=\"") + (isPre ? "1" : "0") + "\" group=\""
           + juce::String (group) + "\"" + (isPre ? "" : " outMixMode=\"3\" usedLatency=\"0\"") + "/></Tavlin>";
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct ShippedBinary
{
    const char* name;
    juce::String identifier;
};

juce::String lv2BundleFolder()
{
    // .../LV2/Tavlin.lv2/libTavlin.so: the folder that holds only our bundle.
    return juce::File (TAVLIN_LV2_BINARY).getParentDirectory().getParentDirectory().getFullPathName();
}

std::vector<ShippedBinary> shippedBinaries()
{
    // .../Tavlin.vst3/Contents/x86_64-linux/Tavlin.so
    const auto vst3 = juce::File (TAVLIN_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    return { { "VST3", vst3.getFullPathName() }, { "LV2", "urn:orlo-audio:tavlin" } };
}

/** A host's audio thread: pre, the (empty) chain and post, with a block size that changes on
    every call, half of the time a small one. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& preIn, juce::AudioPluginInstance& postIn, unsigned seed)
        : pre (preIn), post (postIn), random (seed)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int64_t blocksDone() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> storage (2, maxBlock);
        juce::MidiBuffer midi;
        std::uniform_int_distribution<int> large (1, maxBlock), small (1, 64);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

        while (running)
        {
            const auto n = (blocks.load() % 2 == 0) ? large (random) : small (random);
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, noise (random));

            midi.clear();
            pre.processBlock (block, midi);
            midi.clear();
            post.processBlock (block, midi);
            ++blocks;
        }
    }

    juce::AudioPluginInstance& pre;
    juce::AudioPluginInstance& post;
    std::mt19937 random;
    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 };
    std::thread thread;
};

class HostStress : public ::testing::TestWithParam<ShippedBinary>
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PluginHost>();
        host->addLv2Folders (juce::FileSearchPath (lv2BundleFolder()));
    }

    std::unique_ptr<juce::AudioPluginInstance> load (bool isPre, double rate, int block)
    {
        auto instance = host->load (GetParam().identifier, rate, block);
        if (! setMainLayout (*instance, juce::AudioChannelSet::stereo()))
            ADD_FAILURE() << "the stereo layout was refused";
        restoreTavlinState (*instance, stateDocument (isPre));
        return instance;
    }

    static void prepare (juce::AudioPluginInstance& instance, double rate, int block)
    {
        instance.releaseResources();
        instance.setRateAndBufferSizeDetails (rate, block);
        instance.prepareToPlay (rate, block);
    }

    /** A copy of the track's instance in the same group, run briefly, then deleted. */
    void duplicateAndDelete (bool isPre, double rate)
    {
        auto copy = load (isPre, rate, 256);
        prepare (*copy, rate, 256);
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            copy->processBlock (block, midi);
        }
        copy->releaseResources();
    }

    static void reloadOwnState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock saved;
        instance.getStateInformation (saved);
        instance.setStateInformation (saved.getData(), (int) saved.getSize());
    }

    static void openAndCloseWindow (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (150);
        editor->removeFromDesktop();
    }

    std::unique_ptr<PluginHost> host;
};

TEST_P (HostStress, PairStillNullsAfterABusySession)
{
    const bool withDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    auto pre = load (true, 48000.0, maxBlock);
    auto post = load (false, 48000.0, maxBlock);

    unsigned seed = 1;
    for (const auto rate : { 22050.0, 44100.0, 96000.0, 192000.0, 384000.0, 48000.0 })
    {
        prepare (*pre, rate, maxBlock);
        prepare (*post, rate, maxBlock);

        AudioThread audio (*pre, *post, seed++);
        for (int step = 0; step < 40; ++step)
        {
            reloadOwnState (step % 2 == 0 ? *pre : *post);
            if (step == 10 || step == 30)
                duplicateAndDelete (step == 10, rate);
            if (step == 20 && withDisplay)
                openAndCloseWindow (*post);
            pump (10);
        }
        EXPECT_GT (audio.blocksDone(), 0) << "at " << rate << " Hz";
    }

    // The host settles on 48 kHz and 512-sample blocks; the pair still holds its group.
    prepare (*pre, 48000.0, 512);
    prepare (*post, 48000.0, 512);
    pump (1100);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    double inputEnergy = 0.0;
    float largestDifference = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample (ch, i, random.nextFloat() - 0.5f);
        midi.clear();
        pre->processBlock (block, midi);
        if (b >= 100)
            inputEnergy += block.getRMSLevel (0, 0, 512);
        midi.clear();
        post->processBlock (block, midi);
        if (b >= 100)
            for (int ch = 0; ch < 2; ++ch)
                largestDifference = std::max (largestDifference, block.getMagnitude (ch, 0, 512));
    }

    EXPECT_GT (inputEnergy, 0.0);
    EXPECT_EQ (largestDifference, 0.0f) << "the difference of the pair is not silent";
}

INSTANTIATE_TEST_SUITE_P (ShippedBinaries, HostStress, ::testing::ValuesIn (shippedBinaries()),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
