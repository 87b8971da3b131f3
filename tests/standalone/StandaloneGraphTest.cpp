#include "AllocationCounter.h"
#include "ChainError.h"
#include "OwnClock.h"
#include "StandaloneGraph.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::String noDelayLine = "http://gareus.org/oss/lv2/nodelay";

bool hasNoDelayLine()
{
    return juce::File ("/usr/lib/lv2/nodelay.lv2").isDirectory();
}

void setParameter (StandaloneGraph& graph, int index, const juce::String& name, const juce::String& value)
{
    for (auto* instance : graph.getInstances (index))
        applySettings (*instance, PluginSpec { graph.getChain()[(size_t) index].identifier, { { name, value } } });
}

/** Feeds the graph block by block as an audio device would, noise or silence in. */
struct Feeder
{
    explicit Feeder (StandaloneGraph& g) : graph (g), in (2, g.getBlockSize()), out (2, g.getBlockSize()) {}

    void run (int frames, float peak)
    {
        for (int done = 0; done < frames; done += in.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < in.getNumSamples(); ++i)
                    in.setSample (ch, i, peak * (2.0f * random.nextFloat() - 1.0f));
            graph.process (in.getArrayOfReadPointers(), 2, out.getArrayOfWritePointers(), 2, in.getNumSamples());
        }
    }

    void measureLatency()
    {
        auto& post = graph.getPost();
        post.flushExchangeRequest.store (true);
        post.signalPre (SignalMeasureBurst);
        post.startMeasurementRequest.store (true);
        for (int guard = 0; guard < 4000; ++guard)
        {
            run (in.getNumSamples(), 0.0f);
            if (! post.startMeasurementRequest.load() && post.measurementCountdown.load() <= 0 && post.measurementPhase.finished)
                break;
        }
    }

    float outputPeak() const { return out.getMagnitude (0, out.getNumSamples()); }

    StandaloneGraph& graph;
    juce::AudioBuffer<float> in, out;
    juce::Random random { 7 };
};

struct GraphFixture : ::testing::Test
{
    void SetUp() override
    {
        if (! hasNoDelayLine())
            GTEST_SKIP() << "x42 No Delay Line is not installed";
        host.addLv2Folders (juce::FileSearchPath (SURVEY_FIXTURES_LV2));
        graph = std::make_unique<StandaloneGraph> (host);
        graph->prepare (48000.0, 512);
        ASSERT_TRUE (graph->pairNow() || graph->pairNow());
    }

    PluginHost host;
    std::unique_ptr<StandaloneGraph> graph;
};

// What the program is for: the pair measures what the hosted plug-in does, and the
// difference of an aligned delay is silence.
TEST_F (GraphFixture, ADelayInTheChainIsMeasuredAndItsDifferenceIsSilent)
{
    graph->insert (0, noDelayLine);
    setParameter (*graph, 0, "delay", "1000");
    graph->setInput (StandaloneGraph::Input::device);

    Feeder feeder (*graph);
    feeder.run (48000, 0.0f);
    feeder.measureLatency();
    EXPECT_EQ (graph->getPost().parameters.usedLatency.load(), 1000);

    graph->getPost().parameters.outMixMode = OutDifference;
    feeder.run (48000, 0.5f);
    EXPECT_EQ (feeder.outputPeak(), 0.0f);

    // Bypassing the plug-in changes what reaches the post: the difference is no longer silent.
    graph->setBypassed (0, true);
    feeder.run (48000, 0.5f);
    EXPECT_GT (feeder.outputPeak(), 0.01f);
}

// Plug-ins that cannot be used are refused with a message naming the problem, and the chain
// stays what it was.
TEST_F (GraphFixture, AnUnusablePluginLeavesTheChainAsItWas)
{
    graph->insert (0, noDelayLine);

    const auto scratch = juce::File::createTempFile ("bundles");
    const auto fakeVst3 = scratch.getChildFile ("Fake.vst3/Contents/x86_64-linux/Fake.so");
    ASSERT_TRUE (fakeVst3.create().wasOk());
    ASSERT_TRUE (fakeVst3.replaceWithText ("not a shared object\n"));

    struct Case
    {
        const char* what;
        juce::String identifier;
        const char* message;
    };
    const Case cases[] = {
        { "a VST3 bundle whose binary is not a plug-in", scratch.getChildFile ("Fake.vst3").getFullPathName(), "no VST3 plug-in in" },
        { "an LV2 plug-in that fails to instantiate", "urn:tavlin-test:broken", "cannot load urn:tavlin-test:broken" },
        { "an LV2 URI that is not installed", "urn:tavlin-test:not-installed", "unknown LV2 plug-in URI" },
        { "an LV2 plug-in without an audio input", "urn:tavlin-test:source", "cannot use urn:tavlin-test:source" },
        { "a VST3 path that does not exist", "/nonexistent/Missing.vst3", "no VST3 bundle at" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        try
        {
            graph->insert (1, c.identifier);
            ADD_FAILURE() << "accepted";
        }
        catch (const ChainError& e)
        {
            EXPECT_TRUE (juce::String (e.what()).contains (c.message)) << e.what();
        }

        const auto chain = graph->getChain();
        ASSERT_EQ (chain.size(), 1u);
        EXPECT_EQ (chain[0].identifier, noDelayLine);
    }
    scratch.deleteRecursively();
}

TEST_F (GraphFixture, TheChainIsEditedInPlace)
{
    graph->insert (0, noDelayLine);
    graph->insert (1, noDelayLine + "#micro");
    graph->insert (0, noDelayLine + "#mega");
    graph->move (0, 2);
    graph->remove (0);

    const auto chain = graph->getChain();
    ASSERT_EQ (chain.size(), 2u);
    EXPECT_EQ (chain[0].identifier, noDelayLine + "#micro");
    EXPECT_EQ (chain[1].identifier, noDelayLine + "#mega");
    EXPECT_EQ (chain[0].name, "Micro Delay Line");
    EXPECT_THROW (graph->remove (2), ChainError);
    EXPECT_THROW (graph->move (0, 5), ChainError);
}

// The setup brings back the chain with each plug-in's state, the pair's settings and the input.
TEST_F (GraphFixture, ASetupRestoresTheChainTheSettingsAndTheResult)
{
    graph->insert (0, noDelayLine);
    graph->insert (1, noDelayLine + "#micro");
    setParameter (*graph, 0, "delay", "1000");
    graph->setBypassed (1, true);
    graph->setInput (StandaloneGraph::Input::device);
    Feeder feeder (*graph);
    feeder.measureLatency();
    ASSERT_EQ (graph->getPost().parameters.usedLatency.load(), 1000);
    graph->getPost().parameters.outMixMode = OutDifference;

    const auto text = graph->saveSetup()->toString();
    graph.reset();

    StandaloneGraph restored (host);
    restored.prepare (48000.0, 512);
    const auto setup = juce::parseXML (text);
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (restored.loadSetup (*setup).isEmpty());
    ASSERT_TRUE (restored.pairNow() || restored.pairNow());

    const auto chain = restored.getChain();
    ASSERT_EQ (chain.size(), 2u);
    EXPECT_EQ (chain[0].identifier, noDelayLine);
    EXPECT_FALSE (chain[0].bypassed);
    EXPECT_TRUE (chain[1].bypassed);
    EXPECT_EQ (restored.getInput(), StandaloneGraph::Input::device);
    EXPECT_EQ (restored.getPost().parameters.usedLatency.load(), 1000);
    EXPECT_EQ (restored.getPost().parameters.outMixMode.load(), (int) OutDifference);

    // The restored delay is the saved one: the difference is silent without a new measurement.
    Feeder again (restored);
    again.run (48000, 0.5f);
    EXPECT_EQ (again.outputPeak(), 0.0f);

    // A plug-in that is no longer there is reported and left out; the rest loads.
    auto edited = text.replace (noDelayLine + "#micro", "urn:tavlin-test:not-installed");
    StandaloneGraph partial (host);
    const auto problems = partial.loadSetup (*juce::parseXML (edited));
    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].contains ("urn:tavlin-test:not-installed"));
    EXPECT_EQ (partial.getChain().size(), 1u);
}

// The graph's own work on the audio thread never touches the heap, while the window edits
// the chain between blocks. The hosted plug-in's own processing is outside that promise; x42's
// delay lines allocate nothing while they run.
TEST_F (GraphFixture, TheAudioThreadNeverAllocates)
{
    if (! AllocationScope::countsNew())
        GTEST_SKIP() << "this build's sanitizer runtime owns the heap";

    graph->insert (0, noDelayLine);
    setParameter (*graph, 0, "delay", "1000");
    graph->setInput (StandaloneGraph::Input::device);
    Feeder feeder (*graph);
    feeder.run (2048, 0.1f);

    long allocations = 0;
    auto& post = graph->getPost();
    for (int step = 0; step < 600; ++step)
    {
        if (step == 10)
        {
            post.flushExchangeRequest.store (true);
            post.signalPre (SignalMeasureBurst);
            post.startMeasurementRequest.store (true);
        }
        if (step % 100 == 50)
            graph->insert (1, noDelayLine + "#micro");
        if (step % 100 == 80)
            graph->remove (1);
        if (step % 70 == 0)
            graph->setBypassed (0, step % 140 == 0);
        post.parameters.outMixMode = 1 + (step / 50) % 3;

        AllocationScope scope;
        feeder.graph.process (feeder.in.getArrayOfReadPointers(), 2, feeder.out.getArrayOfWritePointers(), 2, 512);
        allocations += scope.allocations() + scope.releases();
    }
    graph->collectRetired();
    EXPECT_EQ (allocations, 0);
}

// Without an audio device the graph runs from its own clock, paced by the rate rather than as
// fast as the machine goes.
TEST_F (GraphFixture, TheOwnClockRunsAtTheChosenBlockSizeWithoutRacing)
{
    OwnClock clock (*graph);
    clock.start (48000.0, 480);
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    const auto blocks = clock.getBlocksRun();
    clock.stop();
    EXPECT_EQ (graph->getBlockSize(), 480);
    // 50 blocks of 10 ms in half a second; a free-running loop would do thousands.
    EXPECT_GT (blocks, 0);
    EXPECT_LE (blocks, 60);
}
} // namespace
