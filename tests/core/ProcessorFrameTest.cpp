/*
 * Tests the processor as a host sees it: its identity answers, editor creation, which bus layouts
 * it accepts, its shared log file, and the floating-point flush-to-zero modes around a block. The
 * log tests work in a temporary home folder, so the log's path under the configuration folder can
 * be created, filled, trimmed and read back. Instances share one logger, and the tests check that
 * it stays installed until the last instance is destroyed. The denormal test sets the host's modes
 * both ways, then checks that DenormalGuard switches them on inside its scope and puts the host's
 * bits back afterwards, including across a real processBlock.
 */
#include "Core/DenormalGuard.h"
#include "Core/PluginProcessor.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

TEST (ProcessorFrame, AnswersTheHostsIdentityQuestions)
{
    TavlinAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tavlin");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.hasEditor());

    // There is one program with an empty name, so selecting another program or renaming it changes
    // nothing.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // The default layout is stereo on both the single input bus and the single output bus.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorFrame, CreatesAnEditor)
{
    TavlinAudioProcessor processor;
    // Declared after the processor, the editor is destroyed first, so it never outlives its
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
}

struct LayoutCase
{
    Set input;
    Set output;
    bool accepted;
};

class BusLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayout, IsAcceptedOnlyForEqualMonoOrStereo)
{
    TavlinAudioProcessor processor;
    // One bus on each side, set from the case.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (GetParam().input);
    layout.outputBuses.add (GetParam().output);

    // Only equal mono or stereo on both sides is accepted; mismatched widths, LCR, quad, 5.1 and
    // disabled buses are rejected.
    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (Layouts, BusLayout,
                          testing::Values (LayoutCase { Set::mono(), Set::mono(), true },
                                           LayoutCase { Set::stereo(), Set::stereo(), true },
                                           LayoutCase { Set::mono(), Set::stereo(), false },
                                           LayoutCase { Set::stereo(), Set::mono(), false },
                                           LayoutCase { Set::createLCR(), Set::createLCR(), false },
                                           LayoutCase { Set::quadraphonic(), Set::quadraphonic(), false },
                                           LayoutCase { Set::create5point1(), Set::stereo(), false },
                                           LayoutCase { Set::disabled(), Set::disabled(), false }));

TEST (ProcessorFrame, OpensItsLogFileInTheMakersFolderOfTheApplicationData)
{
    const auto logFile = juce::File (tavlin::test::temporaryHome())
                             .getChildFile (".config/ORLO AUDIO/Tavlin/Tavlin.log");
    {
        TavlinAudioProcessor processor;
        // Constructing the processor installs its logger as JUCE's current logger.
        EXPECT_EQ (juce::Logger::getCurrentLogger(), processor.log->get());
        // The file is read only after this scope ends and the instance is gone.
        juce::Logger::writeToLog ("a line from the test");
    }

    ASSERT_TRUE (logFile.existsAsFile());
    const auto text = logFile.loadFileAsString();
    EXPECT_TRUE (text.contains ("Welcome to Tavlin log"));
    EXPECT_TRUE (text.contains ("a line from the test"));
}

TEST (ProcessorFrame, EveryInstanceTrimsTheSharedLogFileToItsNewestMegabyte)
{
    const auto logFile = juce::File (tavlin::test::temporaryHome())
                             .getChildFile (".config/ORLO AUDIO/Tavlin/Tavlin.log");
    ASSERT_TRUE (logFile.getParentDirectory().createDirectory());

    // Years of sessions: three megabytes of old lines, the newest last.
    {
        juce::FileOutputStream out (logFile);
        ASSERT_TRUE (out.openedOk());
        // FileOutputStream opens an existing file at its end, so it is rewound and truncated to
        // start empty.
        out.setPosition (0);
        out.truncate();
        for (int line = 0; line < 60000; ++line)
            out << "an old line of an earlier session, number " << juce::String (line).paddedLeft ('0', 6) << "\n";
    }
    ASSERT_GT (logFile.getSize(), 2 * 1048576);

    for (int session = 0; session < 3; ++session)
        TavlinAudioProcessor processor;

    EXPECT_LE (logFile.getSize(), 1048576 + 4096);
    const auto text = logFile.loadFileAsString();
    EXPECT_TRUE (text.contains ("number 059999")) << "the newest lines are kept";
    EXPECT_FALSE (text.contains ("number 000000"));
    // The banner of a session written after trimming follows the newest kept old line.
    EXPECT_GT (text.lastIndexOf ("Welcome to Tavlin log"), text.indexOf ("number 059999")) << "this session's banner follows";
}

// Instances share one log: one that goes while another stays must not take the logger away
// from it (nor delete one that the other's threads may be writing to).
TEST (ProcessorFrame, TheLogStaysUntilTheLastInstanceGoes)
{
    for (const bool firstGoesFirst : { true, false })
    {
        SCOPED_TRACE (firstGoesFirst ? "first goes first" : "last goes first");
        auto first = std::make_unique<TavlinAudioProcessor>();
        auto second = std::make_unique<TavlinAudioProcessor>();
        // Both instances hand out the same logger object.
        auto* const shared = first->log->get();
        EXPECT_EQ (second->log->get(), shared);
        EXPECT_EQ (juce::Logger::getCurrentLogger(), shared);

        (firstGoesFirst ? first : second).reset();
        EXPECT_EQ (juce::Logger::getCurrentLogger(), shared);

        (firstGoesFirst ? second : first).reset();
        // When the last instance is destroyed, no logger is left installed.
        EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
    }
}
} // namespace

//==============================================================================
// Flush-to-zero inside a block, whatever the host set, and the host's modes as they were after it.

class DenormalModes : public testing::TestWithParam<bool>
{
};

TEST_P (DenormalModes, AreOnInsideTheGuardAndAsTheHostLeftThemAfterIt)
{
    // The test process's own modes are kept so they can be restored at the end.
    const auto original = DenormalGuard::status();
    // The host either has all the guarded mode bits set or all of them cleared.
    const auto host = GetParam() ? original | DenormalGuard::mask : original & ~DenormalGuard::mask;
    DenormalGuard::setStatus (host);

    {
        const DenormalGuard guard;
        EXPECT_EQ (DenormalGuard::status() & DenormalGuard::mask, DenormalGuard::mask);

        // A denormal product flushes to zero.
        volatile float tiny = 1.0e-30f;
        // 1e-40 is below the smallest normal float, about 1.18e-38, so it would be a denormal;
        // with flush-to-zero it becomes 0. The volatile operand keeps the product from being
        // computed at compile time.
        EXPECT_EQ (tiny * 1.0e-10f, 0.0f);
    }
    const auto after = DenormalGuard::status();

    TavlinAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    // Read right after processBlock, before releaseResources can touch the modes.
    const auto afterBlock = DenormalGuard::status();
    processor.releaseResources();

    // The original modes are restored before the checks, so the host mode set here does not carry
    // into later tests.
    DenormalGuard::setStatus (original);
    // Only the modes: sums in between may raise the register's sticky exception flags.
    EXPECT_EQ (after & DenormalGuard::mask, host & DenormalGuard::mask);
    EXPECT_EQ (afterBlock & DenormalGuard::mask, host & DenormalGuard::mask);
}

// testing::Bool runs the test with the host's bits cleared and with them set.
INSTANTIATE_TEST_SUITE_P (HostSetsThem, DenormalModes, testing::Bool());
