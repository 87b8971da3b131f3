#include "EditorFixture.h"

#include <atomic>
#include <thread>

namespace
{
using namespace tavlin::test;

/** A pre and a post instance on one group, fed by an audio thread of their own, as a host runs
    them while the user opens and closes windows on the message thread. */
class RunningPair : public testing::Test
{
protected:
    static constexpr int group = 6;
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        for (auto* p : { pre.get(), post.get() })
        {
            p->parameters.group = group;
            p->setRateAndBufferSizeDetails (48000.0, blockSize);
            p->prepareToPlay (48000.0, blockSize);
        }

        post->parameters.isPre = false;
        post->parameters.withAnalyzers = true;

        audio = std::thread ([this] { runAudio(); });
        ASSERT_TRUE (waitForState (Connection::connected));
    }

    void TearDown() override
    {
        stopAudio.store (true);
        audio.join();
    }

    void runAudio()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);

        while (! stopAudio.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, 0.1f * (random.nextFloat() - 0.5f));

            if (preRunning.load())
                pre->processBlock (block, midi);

            preStopped.store (! preRunning.load());
            post->processBlock (block, midi);
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    /** Pumps the message loop (the pairing clocks run on it) until the post sees `state`. */
    bool waitForState (Connection::State state)
    {
        for (int i = 0; i < 40 && post->connection.getState() != state; ++i)
            pumpMessages (100);

        return post->connection.getState() == state;
    }

    std::unique_ptr<TavlinAudioProcessor> pre = std::make_unique<TavlinAudioProcessor>();
    std::unique_ptr<TavlinAudioProcessor> post = std::make_unique<TavlinAudioProcessor>();
    std::atomic<bool> stopAudio { false }, preRunning { true }, preStopped { false };
    std::atomic<int> blocks { 0 };
    std::thread audio;
};

TEST_F (RunningPair, PostWindowOpensAndClosesWhileAudioRuns)
{
    for (int round = 0; round < 100; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (post->createEditor());

        // Every tenth window lives long enough for its first tick and a deferred reconfiguration.
        if (round % 10 == 0)
            static_cast<TavlinAudioProcessorEditor&> (*editor).setSizeRepresent (true);
        pumpMessages (round % 10 == 0 ? 150 : 5);
    }

    const auto before = blocks.load();
    pumpMessages (300);
    EXPECT_GT (blocks.load(), before) << "the audio thread kept running";
    EXPECT_EQ (post->connection.getState(), Connection::connected);
}

TEST_F (RunningPair, PreInstanceGoesWhileThePostWindowIsOpen)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (post->createEditor());
    auto& window = static_cast<TavlinAudioProcessorEditor&> (*editor);
    pumpMessages (200);
    EXPECT_EQ (window.getControls().connectionBadge.getText(), "Connected");

    // The host stops calling the pre instance, then deletes it.
    preRunning.store (false);
    while (! preStopped.load())
        std::this_thread::yield();
    pre.reset();

    ASSERT_TRUE (waitForState (Connection::waiting));
    pumpMessages (200);
    EXPECT_EQ (window.getControls().connectionBadge.getText(), "Wait for opposit instance");

    // The window keeps working without a partner; publishing goes through the exchange area.
    window.configureMeasurementEquipment (post->parameters.analysisMode, true);
    window.getControls().latencyCorrectionButton.triggerClick();
    pumpMessages (200);
    EXPECT_FALSE (snapshot (window).isNull());
}
} // namespace
