#include "ChainFixtures.h"
#include "Core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// What a DAW does to a pair on one track: restores both instances from their saved state and
// renders at once (offline, faster than the pairing clock), skips or bypasses one of them for a
// while, duplicates the track. The message loop never runs here, so the pairing clock never
// ticks: whatever pairs, pairs when the host creates and restores.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int chainDelay = 1000; // as x42 nodelay set to 1000 samples
constexpr float silence = 1.0e-6f;

std::unique_ptr<TavlinAudioProcessor> restoredInstance (const juce::MemoryBlock& state, int blockSize)
{
    auto instance = std::make_unique<TavlinAudioProcessor>();
    instance->setStateInformation (state.getData(), (int) state.getSize());

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    instance->setBusesLayout (layout);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::MemoryBlock savedState (bool isPre, int group)
{
    const auto text = juce::String ("<Tavlin><ParameterForSerialization isPre=\"") + (isPre ? "1" : "0")
                      + "\" group=\"" + juce::String (group) + "\" outMixMode=\"3\" usedLatency=\""
                      + juce::String (chainDelay) + "\"/></Tavlin>";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

enum class Run
{
    processed,
    bypassed, // the host calls processBlockBypassed
    skipped   // the host does not call the instance at all
};

/** A track with pre -> chain -> post, whose instances come from saved state. */
struct Track
{
    Track (const juce::MemoryBlock& preState, const juce::MemoryBlock& postState, int blockSizeToUse, bool postFirst = false)
        : blockSize (blockSizeToUse)
    {
        if (postFirst)
            post = restoredInstance (postState, blockSize);
        pre = restoredInstance (preState, blockSize);
        if (! postFirst)
            post = restoredInstance (postState, blockSize);
    }

    // One host block of the given input; `block` then holds the post's output.
    void process (const juce::AudioBuffer<float>& input, Run preRun = Run::processed, Run postRun = Run::processed)
    {
        block.makeCopyOf (input, true);
        run (*pre, preRun);
        chain (block);
        postInput.makeCopyOf (block, true);
        run (*post, postRun);
    }

    void run (TavlinAudioProcessor& instance, Run how)
    {
        if (how == Run::processed)
            instance.processBlock (block, midi);
        else if (how == Run::bypassed)
            instance.processBlockBypassed (block, midi);
    }

    float outputPeak() const
    {
        return juce::jmax (block.getMagnitude (0, 0, block.getNumSamples()), block.getMagnitude (1, 0, block.getNumSamples()));
    }

    bool outputIsPostInput() const
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (block.getSample (ch, i) != postInput.getSample (ch, i))
                    return false;
        return true;
    }

    int blockSize;
    std::unique_ptr<TavlinAudioProcessor> pre, post;
    ChainFixtures::DelayChain chain { chainDelay, 2 };
    juce::AudioBuffer<float> block, postInput;
    juce::MidiBuffer midi;
};

struct NoiseSource
{
    explicit NoiseSource (int blockSize) : buffer (2, blockSize) {}

    const juce::AudioBuffer<float>& next()
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        return buffer;
    }

    juce::AudioBuffer<float> buffer;
    juce::Random random { 4711 };
};

void clearGroup (int group)
{
    TavlinAudioProcessor::genericSignalling[group] = 0;
    TavlinAudioProcessor::globalBuffer[group].clear();
}

//==============================================================================
struct OfflineCase
{
    int blockSize;
    bool postRestoredFirst;
};

class OfflineRender : public testing::TestWithParam<OfflineCase>
{
protected:
    static constexpr int group = 2;
    void TearDown() override { clearGroup (group); }
};

TEST_P (OfflineRender, NullsFromTheFirstBlock)
{
    const auto [blockSize, postFirst] = GetParam();
    Track track (savedState (true, group), savedState (false, group), blockSize, postFirst);
    NoiseSource noise (blockSize);

    EXPECT_EQ (track.pre->connection.getHeldGroup(), group) << "slots taken when restored";
    EXPECT_EQ (track.post->connection.getHeldGroup(), group);

    // The chain starts silent, so the difference is silent from the very first block.
    const auto blocks = (int) (2.0 * sampleRate) / blockSize + 1;
    for (int i = 0; i < blocks; ++i)
    {
        track.process (noise.next());
        ASSERT_LT (track.outputPeak(), silence) << "block " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, OfflineRender,
                          testing::Values (OfflineCase { 64, false }, OfflineCase { 1024, false },
                                           OfflineCase { 4096, false }, OfflineCase { 8192, false },
                                           OfflineCase { 1024, true }),
                          [] (const auto& param)
                          {
                              return std::to_string (param.param.blockSize)
                                     + (param.param.postRestoredFirst ? "PostRestoredFirst" : "PreRestoredFirst");
                          });

TEST (OfflineRenderLatency, AppliesTheRestoredLatencyWithoutAPartner)
{
    auto post = restoredInstance (savedState (false, 3), 256);
    ASSERT_NE (post->connection.getState(), Connection::connected);

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    post->processBlock (block, midi);

    EXPECT_EQ (post->delayLine.getDelay(), chainDelay);
}

//==============================================================================
struct GapCase
{
    std::string name;
    bool preRole;
    Run how;
    double seconds;
    int blocksBeforeNull; // after the pause
};

class PauseOneRole : public testing::TestWithParam<GapCase>
{
protected:
    static constexpr int group = 4;
    static constexpr int blockSize = 256;
    void TearDown() override { clearGroup (group); }
};

TEST_P (PauseOneRole, NullsAgainOnceBothRun)
{
    const auto& gap = GetParam();
    Track track (savedState (true, group), savedState (false, group), blockSize);
    NoiseSource noise (blockSize);

    for (int i = 0; i < (int) sampleRate / blockSize; ++i)
    {
        track.process (noise.next());
        ASSERT_LT (track.outputPeak(), silence) << "before the pause, block " << i;
    }

    const auto preRun = gap.preRole ? gap.how : Run::processed;
    const auto postRun = gap.preRole ? Run::processed : gap.how;

    for (int i = 0; i < (int) (gap.seconds * sampleRate) / blockSize; ++i)
    {
        track.process (noise.next(), preRun, postRun);

        // A bypassed pre passes its input on and publishes it, so nothing changes; a bypassed
        // post passes on what it gets.
        if (gap.how == Run::bypassed && gap.preRole)
        {
            ASSERT_LT (track.outputPeak(), silence) << "while the pre is bypassed, block " << i;
        }
        if (gap.how == Run::bypassed && ! gap.preRole)
        {
            ASSERT_TRUE (track.outputIsPostInput()) << "while the post is bypassed, block " << i;
        }
    }

    for (int i = 0; i < (int) sampleRate / blockSize; ++i)
    {
        track.process (noise.next());
        if (i >= gap.blocksBeforeNull)
        {
            ASSERT_LT (track.outputPeak(), silence) << "block " << i << " after the pause";
        }
    }
}

// A pre that was not run never saw the audio now leaving the chain: its null returns once the
// chain's latency has passed. A single skipped post block is told from a host that splits the
// post's blocks only by the next block, which it costs.
constexpr int chainBlocks = (chainDelay + 255) / 256;

INSTANTIATE_TEST_SUITE_P (Pauses, PauseOneRole,
                          testing::Values (GapCase { "PostSkippedHalfASecond", false, Run::skipped, 0.5, 0 },
                                           GapCase { "PostSkippedThreeSeconds", false, Run::skipped, 3.0, 0 },
                                           GapCase { "PreSkippedHalfASecond", true, Run::skipped, 0.5, chainBlocks },
                                           GapCase { "PreSkippedThreeSeconds", true, Run::skipped, 3.0, chainBlocks },
                                           GapCase { "PostBypassedHalfASecond", false, Run::bypassed, 0.5, 0 },
                                           GapCase { "PostBypassedThreeSeconds", false, Run::bypassed, 3.0, 0 },
                                           GapCase { "PreBypassedHalfASecond", true, Run::bypassed, 0.5, 0 },
                                           GapCase { "PostSkippedOneBlock", false, Run::skipped, 256.0 / sampleRate, 1 }),
                          [] (const auto& param) { return param.param.name; });

//==============================================================================
TEST (DuplicatedTrackInAHost, TheCopyStaysUnpairedAndPassesItsSignalWhileTheOriginalNulls)
{
    constexpr int group = 6;
    constexpr int blockSize = 512;
    Track original (savedState (true, group), savedState (false, group), blockSize);
    NoiseSource noise (blockSize);

    for (int i = 0; i < 8; ++i)
        original.process (noise.next());

    // The host copies both instances with their state, in the original's order.
    juce::MemoryBlock preState, postState;
    original.pre->getStateInformation (preState);
    original.post->getStateInformation (postState);
    Track copy (preState, postState, blockSize);

    EXPECT_EQ (copy.pre->connection.getState(), Connection::idle);
    EXPECT_EQ (copy.post->connection.getState(), Connection::idle);
    EXPECT_EQ (Connection::getStateString (copy.post->connection.getState()), "Idle");

    for (int i = 0; i < (int) sampleRate / blockSize; ++i)
    {
        const auto& input = noise.next();
        original.process (input);
        copy.process (input);

        ASSERT_LT (original.outputPeak(), silence) << "block " << i;
        ASSERT_TRUE (copy.outputIsPostInput()) << "the copy's post subtracts nothing, block " << i;
    }

    clearGroup (group);
}
} // namespace
