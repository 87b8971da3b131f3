/*
 * Checks that a restored session document is brought into the offered ranges and that playing it
 * keeps each pre block fast and below full scale. sessionText splices per-case attribute text into
 * a post-role document that holds one generator record. The test restores that document into the
 * harness's post, checks the stored generator settings and gains, then pairs the instances so the
 * pre plays the record. Finally it times 100 pre blocks and tracks the left channel's peak.
 */
#include "Harness/PairHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{
// A damaged or hostile session document must neither stall the audio thread nor reach the
// speakers with more than full scale; a normal document must come back as it was saved.
struct HostileCase
{
    const char* name;
    const char* generatorAttributes; // of the Spectrum mode's generator record
    const char* postAttributes;
    // Generator values expected after the restore: a case's own value where it is in range,
    // otherwise a clamped value or a fallback.
    double expectedFrequency, expectedLevel, expectedRepeat;
    float expectedBypassGain, expectedPassGain;
};

class HostileSession : public testing::TestWithParam<HostileCase>
{
};

juce::String sessionText (const HostileCase& c)
{
    // The attribute strings are inserted raw, so a case can put any text into the record.
    // inputSwitchToSG is set so the pre's input comes from the generator.
    return juce::String ("<Tavlin><ParameterForSerialization isPre=\"0\" group=\"4\" ") + c.postAttributes
           + "><ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter inputSwitchToSG=\"1\">"
           + "<SignalGeneratorParameter " + c.generatorAttributes
           + "/></ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode></ParameterForSerialization></Tavlin>";
}

TEST_P (HostileSession, IsBroughtIntoTheOfferedRangesAndPlaysInBoundedTime)
{
    const auto& c = GetParam();
    PairHarness harness ({ 48000.0, 512, 2, 4 });
    auto& post = harness.getPost();
    const auto text = sessionText (c);
    post.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());

    // Index 0 is the analysis mode whose record the document carries.
    const auto& settings = post.parameters.analysisModeParameters[0].shared.generatorSettings;
    EXPECT_DOUBLE_EQ (settings.frequency, c.expectedFrequency);
    EXPECT_DOUBLE_EQ (settings.level, c.expectedLevel);
    EXPECT_DOUBLE_EQ (settings.repeatIntervalSec, c.expectedRepeat);
    EXPECT_FLOAT_EQ (post.parameters.bypassGain.load(), c.expectedBypassGain);
    EXPECT_FLOAT_EQ (post.parameters.passGain.load(), c.expectedPassGain);

    // The post publishes the record on connection; the pre plays it.
    harness.prepare();
    ASSERT_TRUE (harness.pair());

    std::vector<float> left (512, 0.0f), right (512, 0.0f);
    // The buffer wraps the two vectors without copying them, so the loop reads the pre's output
    // straight from left. The buffer is never cleared, so each block's input is the previous
    // block's output.
    float* channels[2] = { left.data(), right.data() };
    juce::AudioBuffer<float> buffer (channels, 2, 512);
    juce::MidiBuffer midi;
    auto slowest = std::chrono::steady_clock::duration::zero();
    float peak = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        const auto start = std::chrono::steady_clock::now();
        harness.getPre().processBlock (buffer, midi);
        // Keeps the slowest single block, so one stalled block is caught even if the average time
        // is low.
        slowest = std::max (slowest, std::chrono::steady_clock::now() - start);

        for (auto sample : left)
            peak = std::max (peak, std::abs (sample));
    }

    // A hang guard, not a speed goal: the unbounded phase wrap took seconds per block.
    const auto slowestMs = std::chrono::duration<double, std::milli> (slowest).count();
    // Records the time in the test report so it can be seen even when the test passes.
    RecordProperty ("slowestPreBlockMs", std::to_string (slowestMs));
    EXPECT_LT (slowestMs, 100.0);
    // Only the left channel's peak is checked.
    EXPECT_LE (peak, 1.0f);
    EXPECT_TRUE (std::isfinite (peak));
}

// Per-case expectations: frequencies stop at 20000 or 10, levels at 1 or 0, and a zero repeat
// becomes 256/384000. Unparsable exponents fall back to 1000 and 0.5, and gains are clamped to
// maxGain and minGain. Only the normal case comes back exactly as written.
INSTANTIATE_TEST_SUITE_P (
    Cases, HostileSession,
    testing::Values (
        HostileCase { "normal", R"(sgType="2" frequency="440" level="0.25" repeatIntervalSec="1.5")",
                      R"(bypassGain="0.5" passGain="2")", 440.0, 0.25, 1.5, 0.5f, 2.0f },
        HostileCase { "teraHertzSine", R"(sgType="2" frequency="1e12" level="0.5")", "", 20000.0, 0.5, 6.0, 1.0f, 1.0f },
        HostileCase { "exaHertzSine", R"(sgType="2" frequency="1e18")", "", 20000.0, 0.5, 6.0, 1.0f, 1.0f },
        HostileCase { "negativeFrequency", R"(sgType="20" frequency="-5000")", "", 10.0, 0.5, 6.0, 1.0f, 1.0f },
        HostileCase { "longExponent", R"(sgType="2" frequency="3E33333333333333333333" level="5e-333333333333")", "",
                      1000.0, 0.5, 6.0, 1.0f, 1.0f },
        HostileCase { "megaLevel", R"(sgType="11" level="1e6")", "", 1000.0, 1.0, 6.0, 1.0f, 1.0f },
        HostileCase { "negativeLevel", R"(sgType="10" level="-3")", "", 1000.0, 0.0, 6.0, 1.0f, 1.0f },
        HostileCase { "hugeRepeat", R"(sgType="10" repeatIntervalSec="1e300")", "", 1000.0, 0.5, 6.0, 1.0f, 1.0f },
        HostileCase { "zeroRepeat", R"(sgType="20" repeatIntervalSec="0")", "", 1000.0, 0.5, 256.0 / 384000.0, 1.0f, 1.0f },
        HostileCase { "hugeGains", R"(sgType="1")", R"(bypassGain="1e9" passGain="-4")", 1000.0, 0.5, 6.0,
                      VandrelParameterForSerialization::maxGain, VandrelParameterForSerialization::minGain }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
