#include "ChainFixtures.h"
#include "Core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace
{
// A host duplicates a track with its plug-ins and their state: two pre and two post instances
// of one group, on two tracks that carry the same audio through the same chain. Whichever pre
// and post win their slots form the pair; the other two must stay out of the exchange area.
constexpr int group = 6;
constexpr int blockSize = 256;
constexpr int chainDelay = 300;
constexpr double sampleRate = 48000.0;

struct Track
{
    std::unique_ptr<TavlinAudioProcessor> pre, post;
    ChainFixtures::DelayChain chain { chainDelay, 2 };
};

// Creation orders, as indices 0 = pre A, 1 = post A, 2 = pre B, 3 = post B.
std::vector<std::array<int, 4>> allCreationOrders()
{
    std::array<int, 4> order { 0, 1, 2, 3 };
    std::vector<std::array<int, 4>> orders;
    do
        orders.push_back (order);
    while (std::next_permutation (order.begin(), order.end()));
    return orders;
}

class DuplicatedTrack : public testing::TestWithParam<std::array<int, 4>>
{
protected:
    void SetUp() override
    {
        for (const auto index : GetParam())
        {
            auto& track = tracks[(size_t) index / 2];
            auto& slot = index % 2 == 0 ? track.pre : track.post;
            slot = std::make_unique<TavlinAudioProcessor>();
            slot->parameters.isPre = index % 2 == 0;
            slot->parameters.group = group;
            slot->parameters.outMixMode = OutDifference;
            slot->prepareToPlay (sampleRate, blockSize);
            created.push_back (slot.get());
        }

        for (int clock = 0; clock < 3; ++clock)
            for (auto* instance : created)
                instance->connection.onClock();
    }

    void TearDown() override
    {
        TavlinAudioProcessor::genericSignalling[group] = 0;
        TavlinAudioProcessor::globalBuffer[group].clear();
    }

    // One host block: both tracks get the same input; returns nothing, keeps outputs.
    void block()
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = 0.25f * (2.0f * noise.nextFloat() - 1.0f);
            input.setSample (0, i, sample);
            input.setSample (1, i, -sample);
        }

        for (size_t t = 0; t < tracks.size(); ++t)
        {
            auto& track = tracks[t];
            auto& b = buffers[t];
            b.makeCopyOf (input, true);
            track.pre->processBlock (b, midi);
            preOutputs[t].makeCopyOf (b, true);
            track.chain (b);
            chainOutputs[t].makeCopyOf (b, true);
            track.post->processBlock (b, midi);
        }
    }

    std::array<Track, 2> tracks;
    std::vector<TavlinAudioProcessor*> created;
    juce::AudioBuffer<float> input { 2, blockSize };
    std::array<juce::AudioBuffer<float>, 2> buffers { juce::AudioBuffer<float> (2, blockSize), juce::AudioBuffer<float> (2, blockSize) };
    std::array<juce::AudioBuffer<float>, 2> preOutputs, chainOutputs;
    juce::MidiBuffer midi;
    juce::Random noise { 77 };
};

float peakOf (const juce::AudioBuffer<float>& b)
{
    return std::max (b.getMagnitude (0, 0, b.getNumSamples()), b.getMagnitude (1, 0, b.getNumSamples()));
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

TEST_P (DuplicatedTrack, OnePairUsesTheExchangeWhileTheExtrasPassAudioThrough)
{
    TavlinAudioProcessor* winningPre = nullptr;
    TavlinAudioProcessor* winningPost = nullptr;
    int connectedPosts = 0, connectedPres = 0;

    for (auto& track : tracks)
    {
        if (track.post->connection.getState() == Connection::connected)
        {
            winningPost = track.post.get();
            ++connectedPosts;
        }
        if (track.pre->connection.getState() == Connection::connected)
        {
            winningPre = track.pre.get();
            ++connectedPres;
        }
    }

    ASSERT_EQ (connectedPosts, 1);
    ASSERT_EQ (connectedPres, 1);

    // The user presses "Latency Correction" in both post windows. Only the winning pre plays
    // the burst, so only a pair on one track can measure its chain.
    for (auto& track : tracks)
    {
        track.post->flushExchangeRequest = true;
        track.post->startMeasurementRequest = true;
        track.post->signalPre (SignalMeasureBurst);
    }

    // A pair that cannot see the burst searches the long range before it gives up.
    const auto measuring = [winningPost] { return winningPost->measurementCountdown.load() > 0 || ! winningPost->measurementPhase.finished; };
    for (int i = 0; i < 4 || (measuring() && i < (int) (20.0 * sampleRate) / blockSize); ++i)
        block();
    for (int i = 0; i < 4; ++i)
        block();

    const auto sameTrack = (winningPre == tracks[0].pre.get()) == (winningPost == tracks[0].post.get());
    if (sameTrack)
        EXPECT_EQ (winningPost->parameters.usedLatency.load(), chainDelay);

    for (auto& track : tracks)
    {
        EXPECT_LE (track.pre->measurementCountdown.load(), 0);
        if (track.pre.get() != winningPre)
            EXPECT_EQ (track.pre->measurementCountdown.load(), 0) << "the extra pre never played the burst";
    }

    // Both tracks carry the same audio, so with the right latency any one-producer,
    // one-consumer pair nulls exactly; a second producer or consumer on the FIFO breaks that.
    // The host runs track A before track B: a pre on B publishes a block after a post on A
    // has read, so that pair sees the bypassed signal one block later.
    const auto preOnLaterTrack = winningPre == tracks[1].pre.get() && winningPost == tracks[0].post.get();
    winningPost->useTypedLatency (chainDelay - (preOnLaterTrack ? blockSize : 0));
    for (int i = 0; i < 4; ++i)
        block();

    for (int i = 0; i < 40; ++i)
    {
        block();

        for (size_t t = 0; t < tracks.size(); ++t)
        {
            auto& track = tracks[t];

            if (track.pre.get() != winningPre)
                ASSERT_TRUE (sameSamples (preOutputs[t], input)) << "an extra pre passes its input on";

            if (track.post.get() == winningPost)
                ASSERT_LT (peakOf (buffers[t]), 1.0e-7f) << "the pair nulls";
            else
                ASSERT_TRUE (sameSamples (buffers[t], chainOutputs[t])) << "an extra post subtracts nothing";
        }
    }
}

std::string orderName (const testing::TestParamInfo<std::array<int, 4>>& info)
{
    const char* names[] = { "PreA", "PostA", "PreB", "PostB" };
    std::string name;
    for (auto index : info.param)
        name += names[index];
    return name;
}

INSTANTIATE_TEST_SUITE_P (EveryCreationOrder, DuplicatedTrack, testing::ValuesIn (allCreationOrders()), orderName);
} // namespace
