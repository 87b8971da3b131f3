/*
 * Drives the pairing of pre and post instances by calling each connection's clock by hand, then
 * checks the states and the per-group slots in the static before and after tables. On a clock an
 * instance claims its role's slot for its group, and it becomes connected once the opposite slot
 * holds a partner. In this file each test uses its own groups, so slots claimed in one test do not
 * meet another. Tests that touch the static signalling word reset it before they end.
 */
#include "Core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Keeps every reported state in order, so a test can compare the whole run of transitions made
// inside one clock.
struct StateRecorder : ConnectionStatusListener
{
    void onConnectionStatusChanged (Connection::State state) override { states.push_back (state); }
    std::vector<Connection::State> states;
};

// Role and group are set straight on the parameters, without a clock, so nothing is claimed until
// the test calls onClock.
std::unique_ptr<TavlinAudioProcessor> makeInstance (bool isPre, int group)
{
    auto processor = std::make_unique<TavlinAudioProcessor>();
    processor->parameters.isPre = isPre;
    processor->parameters.group = group;
    return processor;
}

Connection::State stateOf (const TavlinAudioProcessor& processor)
{
    return processor.connection.getState();
}

TEST (Connection, PreAndPostOfOneGroupConnectWithinTwoClocks)
{
    auto pre = makeInstance (true, 1);
    auto post = makeInstance (false, 1);
    EXPECT_EQ (Connection::before[1].load(), 0u) << "a group set behind the connection's back waits for the clock";

    // The pre claims its slot but finds no post yet, so it waits; the post then finds the pre in
    // its own first clock; the pre sees its partner only at its next clock.
    pre->connection.onClock();
    EXPECT_EQ (stateOf (*pre), Connection::waiting);
    post->connection.onClock();
    EXPECT_EQ (stateOf (*post), Connection::connected) << "claims and finds its partner in one clock";
    pre->connection.onClock();
    EXPECT_EQ (stateOf (*pre), Connection::connected);

    EXPECT_EQ (Connection::before[1].load(), pre->connection.getInstanceId());
    EXPECT_EQ (Connection::after[1].load(), post->connection.getInstanceId());
}

TEST (Connection, AThirdInstanceOfAHeldRoleWaitsIdleUntilTheHolderLeaves)
{
    auto pre = makeInstance (true, 2);
    auto post = makeInstance (false, 2);
    auto secondPost = makeInstance (false, 2);

    // Three rounds give every instance clocks after the others have claimed; the post slot is
    // already held, so the second post stays idle rather than waiting.
    for (int i = 0; i < 3; ++i)
    {
        pre->connection.onClock();
        post->connection.onClock();
        secondPost->connection.onClock();
    }
    EXPECT_EQ (stateOf (*post), Connection::connected);
    EXPECT_EQ (stateOf (*secondPost), Connection::idle);
    EXPECT_EQ (Connection::getStateString (stateOf (*secondPost)), "Idle");

    // Destroying the holder frees the post slot of group 2, and the second post takes it at its
    // next clock.
    post.reset();
    secondPost->connection.onClock();
    EXPECT_EQ (stateOf (*secondPost), Connection::connected);
}

TEST (Connection, DestroyingAConnectedPartnerDropsTheOtherToWaitingAtItsNextClock)
{
    auto pre = makeInstance (true, 3);
    auto post = makeInstance (false, 3);
    pre->connection.onClock();
    post->connection.onClock();
    pre->connection.onClock();
    ASSERT_EQ (stateOf (*post), Connection::connected);

    // Destruction clears the pre's slot at once, but the post notices only when its own clock
    // runs.
    pre.reset();
    EXPECT_EQ (Connection::before[3].load(), 0u);
    EXPECT_EQ (stateOf (*post), Connection::connected) << "nothing happens before the clock";
    post->connection.onClock();
    EXPECT_EQ (stateOf (*post), Connection::waiting);
    EXPECT_EQ (Connection::getStateString (stateOf (*post)), "Wait for opposit instance");
}

TEST (Connection, AGroupChangeGoesIdleAndOnToTheNewGroupInTheSameClock)
{
    auto pre = makeInstance (true, 4);
    auto post = makeInstance (false, 4);
    auto otherPre = makeInstance (true, 6);
    // After one round the post of group 4 has found its pre and the other pre waits in group 6;
    // the extra pre clock connects the pre.
    for (auto* p : { pre.get(), post.get(), otherPre.get() })
        p->connection.onClock();
    pre->connection.onClock();
    ASSERT_EQ (stateOf (*post), Connection::connected);

    StateRecorder recorder;
    // Adding a listener reports the current state right away.
    post->connection.addListener (&recorder);
    ASSERT_EQ (recorder.states, (std::vector<Connection::State> { Connection::connected })) << "told at once";

    // To a group with a waiting pre instance: connected again within the clock.
    post->parameters.group = 6;
    // Within one clock the post leaves group 4, clearing its slot, and finds the waiting pre in
    // group 6.
    post->connection.onClock();
    EXPECT_EQ (recorder.states, (std::vector<Connection::State> { Connection::connected, Connection::idle,
                                                                  Connection::waiting, Connection::connected }));
    EXPECT_EQ (Connection::after[4].load(), 0u);

    // To an empty group: waiting.
    recorder.states.clear();
    post->parameters.group = 7;
    post->connection.onClock();
    EXPECT_EQ (recorder.states, (std::vector<Connection::State> { Connection::idle, Connection::waiting }));

    // A change of role is a change too.
    recorder.states.clear();
    // The instance now claims the before slot of group 7, where no post is, so it waits there.
    post->parameters.isPre = true;
    post->connection.onClock();
    EXPECT_EQ (recorder.states, (std::vector<Connection::State> { Connection::idle, Connection::waiting }));
    EXPECT_EQ (Connection::before[7].load(), post->connection.getInstanceId());

    post->connection.removeListener (&recorder);
}

TEST (Connection, StateTexts)
{
    EXPECT_EQ (Connection::getStateString (Connection::idle), "Idle");
    EXPECT_EQ (Connection::getStateString (Connection::waiting), "Wait for opposit instance");
    EXPECT_EQ (Connection::getStateString (Connection::connected), "Connected");
    // Values outside the three states give an empty string.
    EXPECT_TRUE (Connection::getStateString ((Connection::State) 3).isEmpty());
    EXPECT_TRUE (Connection::getStateString ((Connection::State) -1).isEmpty());
}

TEST (Connection, APostInstanceBecomingConnectedPublishesItsModesRecord)
{
    constexpr int group = 5;
    // The signalling word is static and shared, so the test starts from zero and clears it again
    // at the end.
    TavlinAudioProcessor::genericSignalling[group] = 0;

    auto pre = makeInstance (true, group);
    pre->connection.onClock();
    EXPECT_EQ (TavlinAudioProcessor::genericSignalling[group].load(), 0u) << "a pre instance publishes nothing";

    auto post = makeInstance (false, group);
    post->parameters.analysisMode = AnalysisFrequencyResponse;
    post->parameters.analysisModeParameters[1].shared.generatorSettings.level = 0.125;
    // The post connects first here, and the pre only at its own clock after it.
    post->connection.onClock();
    pre->connection.onClock();
    ASSERT_EQ (stateOf (*pre), Connection::connected);

    // A connecting post signals the shared record and asks for an exchange flush; the pre does
    // neither.
    EXPECT_EQ (TavlinAudioProcessor::genericSignalling[group].load(), (uint32_t) SignalSharedParam);
    EXPECT_TRUE (post->flushExchangeRequest.load());
    EXPECT_FALSE (pre->flushExchangeRequest.load());

    VandrelParameterSharedBetweenBeforeAndAfter published;
    ASSERT_TRUE (TavlinAudioProcessor::sharedParam[group].tryRead (published));
    EXPECT_TRUE (published.inputSwitchToSG);
    EXPECT_EQ (published.generatorSettings.sgType, SignalImpulseTrain);
    EXPECT_EQ (published.generatorSettings.level, 0.125);

    TavlinAudioProcessor::genericSignalling[group] = 0;
}

TEST (Connection, ConnectingAppliesTheRestoredLatencyBeforeTheFirstPostBlock)
{
    constexpr int group = 0;
    auto pre = makeInstance (true, group);
    auto post = makeInstance (false, group);
    // These play the part of latency restored from saved state.
    post->parameters.usedLatency = 777;
    post->parameters.usedRoughLatencyOffset = 770;
    post->prepareToPlay (48000.0, 128);

    pre->connection.onClock();
    post->connection.onClock();
    // Connecting only requests the latency change; the next processBlock call on the audio thread
    // applies it.
    EXPECT_EQ (post->delayLine.getDelay(), 0) << "the audio thread applies it";

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    post->processBlock (buffer, midi);

    EXPECT_EQ (post->delayLine.getDelay(), 777);
    EXPECT_EQ (post->latencyEstimator.getFineOffset(), 770);
    EXPECT_EQ (post->latencyEstimator.getInterval(), 1);
    TavlinAudioProcessor::genericSignalling[group] = 0;
}
} // namespace
