/*
 * Tests how the processor saves and restores its state as an XML document whose root holds one
 * ParameterForSerialization element; that element's attributes and child records carry the
 * persisted fields. The helpers save through getStateInformation, restore raw text through
 * setStateInformation and compare whole documents as text. setNonDefaults moves every persisted
 * field off its default, and collectEqualAttributes confirms that it did. The tests cover the
 * document's shape for each role, round trips, per-channel latency, fields that are not persisted,
 * defaults and clamping on restore, the fixed-size filename buffer, and inputs that must leave the
 * instance unchanged or still able to run.
 */
#include "Core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock saveState (TavlinAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> parameterElement (TavlinAudioProcessor& processor)
{
    const auto block = saveState (processor);
    auto root = juce::parseXML (block.toString());
    EXPECT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Tavlin");
    EXPECT_EQ (root->getNumChildElements(), 1);
    // The child is copied because the root's unique_ptr deletes it, along with all its children,
    // when the function returns.
    return std::make_unique<juce::XmlElement> (*root->getChildElement (0));
}

void restoreText (TavlinAudioProcessor& processor, const juce::String& text)
{
    // The length is counted in UTF-8 bytes, not characters, so text with multi-byte characters is
    // passed whole.
    processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

juce::String documentText (TavlinAudioProcessor& processor)
{
    // Comparing text compares every attribute, its value and its order in one check.
    return saveState (processor).toString();
}

// Every persisted field set away from its default.
void setNonDefaults (VandrelParameterForSerialization& p)
{
    // isPre stays at the defaults document's value, since the guard test turns that instance into
    // a post too; a pre document would persist only role and group.
    p.isPre = false;
    p.group = 5;
    p.withAnalyzers = true;
    p.bypassGain = 0.75f;
    p.passGain = 1.5f;
    p.muteOut = true;
    p.outMixMode = OutDifference;
    p.outChannelMode = ChannelSide;
    p.analysisMode = AnalysisDynamicsTest;
    p.usedLatency = 12345;
    p.usedLatencyRight = 12045;
    p.usedRoughLatencyOffset = 12340;
    p.gainMatchContiguousMode = true;
    p.gainMatchTargetIsPost = false;
    p.overallbypassed = true;
    p.bypassIngredients = true;
    p.scalePercent = 175;

    auto& s = p.speAnaOscillo;
    s.chmode = 4;
    s.fftOrder = 13;
    s.slope = 3.0f;

    for (int m = 0; m < 4; ++m)
    {
        // Each of the four mode records flips every flag and gets numbers offset by its index, so
        // a mode restored into the wrong slot would show in the document.
        auto& d = s.modeDependent[(size_t) m];
        d.showA = ! d.showA;
        d.showB = ! d.showB;
        d.showAPhase = ! d.showAPhase;
        d.showBPhase = ! d.showBPhase;
        d.showDiff = ! d.showDiff;
        d.showPhaseDiff = ! d.showPhaseDiff;
        d.yaxisA = 10 + m;
        d.yaxisB = 20 + m;
        d.phaseAxis = 30 + m;
        d.diffAxis = 40 + m;
        d.scopeShowRangeSec = 0.25 + m;
        d.showIOview = ! d.showIOview;
        d.incrementalDisplayMode = ! d.incrementalDisplayMode;
        d.scopeYoffset1 = 0.125f + (float) m;
        d.scopeYoffset2 = -0.5f - (float) m;
        d.scopeYexg1 = 2.0f + (float) m;
        d.scopeYexg2 = 4.0f + (float) m;
        d.scopeTriggerMode = 7 + m;
        d.scopeEdgeTriggerThreshold = 0.5f + (float) m;
        d.ioViewScale = 1.25f + (float) m;
        d.scopeLongTermMode = ! d.scopeLongTermMode;
    }

    for (int r = 0; r < 3; ++r)
    {
        // Each of the three analysis-mode records gets its own generator type, numbers and
        // filename.
        auto& shared = p.analysisModeParameters[r].shared;
        shared.inputSwitchToSG = ! shared.inputSwitchToSG;
        auto& g = shared.generatorSettings;
        g.sgType = r == 0 ? SignalSine : (r == 1 ? SignalWhiteNoise : SignalWaveFile);
        g.frequency = 440.0 + r;
        g.level = 0.25 + 0.25 * r; // within what the panel offers (at most 0 dB)
        g.burstOn1PeriodSec = 1.5 + r;
        g.burstOn2PeriodSec = 2.5 + r;
        g.burstOffPeriodSec = 3.5 + r;
        g.repeatIntervalSec = 4.5 + 0.5 * r;
        g.setFilename ("/tmp/signal-" + juce::String (r) + ".wav");
    }
}

// Walks two documents of the same shape and reports every attribute whose value is equal.
void collectEqualAttributes (const juce::XmlElement& a, const juce::XmlElement& b, juce::StringArray& equal)
{
    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);
        if (a.getAttributeValue (i) == b.getStringAttribute (name))
            equal.add (a.getTagName() + "." + name);
    }

    // Children are paired by position, so both documents must have the same shape.
    for (int i = 0; i < a.getNumChildElements(); ++i)
        collectEqualAttributes (*a.getChildElement (i), *b.getChildElement (i), equal);
}

TEST (StateDocument, DefaultPostDocumentHasItsWholeShape)
{
    TavlinAudioProcessor processor;
    // A default instance is a pre, whose document holds only role and group, so it is switched to
    // post to get the full document.
    processor.parameters.isPre = false;
    const auto element = parameterElement (processor);

    EXPECT_EQ (element->getTagName(), "ParameterForSerialization");
    // The 17 attributes must come out in exactly the order listed below.
    EXPECT_EQ (element->getNumAttributes(), 17);

    const juce::StringArray expectedOrder { "isPre", "group", "withAnalyzers", "bypassGain", "passGain", "muteOut",
                                            "outMixMode", "outChannelMode", "analysisMode", "usedLatency",
                                            "usedLatencyRight", "usedRoughLatencyOffset", "overallbypassed", "bypassIngredients",
                                            "gainMatchContiguousMode", "gainMatchTargetIsPost", "scalePercent" };
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (element->getAttributeName (i), expectedOrder[i]);

    // One SpeAnaOscilloParameter child followed by three analysis-mode records.
    ASSERT_EQ (element->getNumChildElements(), 4);
    const auto* speAna = element->getChildElement (0);
    EXPECT_EQ (speAna->getTagName(), "SpeAnaOscilloParameter");
    EXPECT_EQ (speAna->getNumChildElements(), 4);
    for (auto* mode : speAna->getChildIterator())
    {
        EXPECT_EQ (mode->getTagName(), "ModeDependentParameter");
        EXPECT_EQ (mode->getNumAttributes(), 21);
    }

    for (int i = 1; i < 4; ++i)
    {
        const auto* record = element->getChildElement (i);
        EXPECT_EQ (record->getTagName(), "ParameterForSpecicAnalysisMode");
        const auto* shared = record->getChildByName ("ParameterSharedBetweenBeforeAndAfter");
        ASSERT_NE (shared, nullptr);
        const auto* generator = shared->getChildByName ("SignalGeneratorParameter");
        ASSERT_NE (generator, nullptr);
        EXPECT_EQ (generator->getNumAttributes(), 8);
    }

    // The Frequency Response record plays an impulse per 1024 samples at 44.1 kHz.
    const auto* response = element->getChildElement (2)->getChildElement (0);
    EXPECT_TRUE (response->getBoolAttribute ("inputSwitchToSG"));
    EXPECT_EQ (response->getChildElement (0)->getIntAttribute ("sgType"), 10);
    // 1024 / 44100 is about 0.0232 seconds between impulses.
    EXPECT_DOUBLE_EQ (response->getChildElement (0)->getDoubleAttribute ("repeatIntervalSec"), 1024.0 / 44100.0);
}

TEST (StateDocument, DefaultPreDocumentHoldsOnlyRoleAndGroup)
{
    TavlinAudioProcessor processor;
    const auto element = parameterElement (processor);

    EXPECT_EQ (element->getNumAttributes(), 2);
    EXPECT_EQ (element->getAttributeName (0), "isPre");
    EXPECT_EQ (element->getAttributeName (1), "group");
    EXPECT_EQ (element->getNumChildElements(), 0);
}

TEST (StateDocument, RoundTripRestoresEveryPersistedField)
{
    TavlinAudioProcessor original;
    setNonDefaults (original.parameters);

    // Guard the fixture: every attribute but the role really is away from its default.
    TavlinAudioProcessor defaults;
    // Switched to post so both documents have the same shape and collectEqualAttributes can pair
    // their children.
    defaults.parameters.isPre = false;
    juce::StringArray equal;
    collectEqualAttributes (*parameterElement (original), *parameterElement (defaults), equal);
    // Only the role may match the defaults; any other name listed means setNonDefaults missed a
    // field.
    EXPECT_EQ (equal, juce::StringArray ("ParameterForSerialization.isPre")) << equal.joinIntoString (", ");

    const auto block = saveState (original);
    TavlinAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    // Equal text shows every persisted field came back.
    EXPECT_EQ (documentText (restored), documentText (original));
    EXPECT_EQ (restored.parameters.usedLatency, 12345);
    EXPECT_EQ (restored.parameters.usedLatencyRight, 12045);
    EXPECT_EQ (restored.parameters.speAnaOscillo.modeDependent[3].scopeTriggerMode, 10);
    EXPECT_EQ (restored.parameters.analysisModeParameters[2].shared.generatorSettings.getFilename(), "/tmp/signal-2.wav");
    // Restoring also seeds both latency estimates from the stored usedLatency.
    EXPECT_EQ (restored.latestMostLikelyLatency.load(), 12345);
    EXPECT_EQ (restored.latestAverageLatency.load(), 12345);
}

// Each channel's latency comes back and delays its own channel; a document written before the
// right channel had a latency of its own aligns both channels by the one it holds.
struct ChannelLatencyCase
{
    const char* name;
    const char* attributes;
    int left, right;
};

class ChannelLatencyRestore : public testing::TestWithParam<ChannelLatencyCase>
{
};

TEST_P (ChannelLatencyRestore, AppliesEachChannelsLatency)
{
    const auto c = GetParam();
    TavlinAudioProcessor processor;
    // The case's attributes are spliced into a post document with no children.
    restoreText (processor, juce::String ("<Tavlin><ParameterForSerialization isPre=\"0\" ") + c.attributes + "/></Tavlin>");
    EXPECT_EQ (processor.parameters.usedLatency, c.left);
    EXPECT_EQ (processor.parameters.usedLatencyRight, c.right);

    // The delay line takes its delays only once the instance is prepared and has processed a
    // block.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.delayLine.getDelay (0), c.left);
    EXPECT_EQ (processor.delayLine.getDelay (1), c.right);

    // Saved again, the document keeps both.
    TavlinAudioProcessor again;
    // A fresh instance restored from the re-saved document shows that both latencies were written
    // out again.
    const auto block = saveState (processor);
    again.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (again.parameters.usedLatency, c.left);
    EXPECT_EQ (again.parameters.usedLatencyRight, c.right);
}

INSTANTIATE_TEST_SUITE_P (Documents, ChannelLatencyRestore,
                          testing::Values (ChannelLatencyCase { "differentChannels", "usedLatency=\"700\" usedLatencyRight=\"1000\"", 700, 1000 },
                                           ChannelLatencyCase { "onlyTheRightDelayed", "usedLatency=\"0\" usedLatencyRight=\"300\"", 0, 300 },
                                           ChannelLatencyCase { "savedBeforeChannelsHadTheirOwn", "usedLatency=\"1234\"", 1234, 1234 },
                                           ChannelLatencyCase { "noLatencyAtAll", "", 0, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (StateDocument, NonPersistedFieldsKeepTheirDefaults)
{
    TavlinAudioProcessor original;
    setNonDefaults (original.parameters);
    // These three fields are set away from their defaults but are not written to the document.
    original.parameters.phaseInvert = true;
    original.parameters.speAnaOscillo.translucent = false;
    original.parameters.speAnaOscillo.modeDependent[0].showDiffPower = true;

    const auto block = saveState (original);
    TavlinAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    // The restored instance shows its constructor's values for all three.
    EXPECT_FALSE (restored.parameters.phaseInvert);
    EXPECT_TRUE (restored.parameters.speAnaOscillo.translucent);
    EXPECT_FALSE (restored.parameters.speAnaOscillo.modeDependent[0].showDiffPower);
}

TEST (StateDocument, PreDocumentChangesOnlyRoleAndGroup)
{
    TavlinAudioProcessor processor;
    setNonDefaults (processor.parameters);
    const auto before = documentText (processor);

    // A pre document carries only role and group, so restoring it changes nothing else.
    restoreText (processor, R"(<Tavlin><ParameterForSerialization isPre="1" group="3"/></Tavlin>)");

    EXPECT_TRUE (processor.parameters.isPre);
    EXPECT_EQ (processor.parameters.group, 3);
    processor.parameters.isPre = false;
    processor.parameters.group = 5;
    // With role and group put back by hand, the document matches the one saved before.
    EXPECT_EQ (documentText (processor), before);
}

TEST (StateDocument, MissingAttributesTakeDefaultsButBareModeElementsReadZero)
{
    TavlinAudioProcessor processor;
    setNonDefaults (processor.parameters);

    restoreText (processor, R"(<Tavlin><ParameterForSerialization isPre="0">
        <SpeAnaOscilloParameter><ModeDependentParameter/></SpeAnaOscilloParameter>
        <ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter><SignalGeneratorParameter/>
        </ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode>
        </ParameterForSerialization></Tavlin>)");

    const auto& p = processor.parameters;
    // Attributes missing from an element that is present take their defaults, for example group 0,
    // unity bypass gain, fftOrder 10 and slope 4.5.
    EXPECT_EQ (p.group, 0);
    EXPECT_EQ (p.bypassGain, 1.0f);
    EXPECT_EQ (p.outMixMode, OutSelect);
    EXPECT_TRUE (p.gainMatchTargetIsPost);
    EXPECT_EQ (p.scalePercent, 100);
    EXPECT_EQ (p.speAnaOscillo.fftOrder, 10);
    EXPECT_EQ (p.speAnaOscillo.slope, 4.5f);

    const auto& bare = p.speAnaOscillo.modeDependent[0];
    // An empty ModeDependentParameter element sets every field of that mode to false or zero
    // instead of a default.
    EXPECT_FALSE (bare.showA);
    EXPECT_EQ (bare.yaxisA, 0);
    EXPECT_EQ (bare.scopeYexg1, 0.0f);
    EXPECT_EQ (bare.ioViewScale, 0.0f);

    // Children that are missing leave their records alone.
    EXPECT_EQ (p.speAnaOscillo.modeDependent[1].yaxisA, 11);
    // Mode 1 keeps yaxisA 10 + 1 = 11 and record 1 keeps white noise, both from setNonDefaults.
    EXPECT_EQ (p.analysisModeParameters[1].shared.generatorSettings.sgType, SignalWhiteNoise);

    const auto& first = p.analysisModeParameters[0].shared;
    EXPECT_FALSE (first.inputSwitchToSG);
    // An empty SignalGeneratorParameter takes the generator's defaults: off, 6 seconds between
    // repeats and no file.
    EXPECT_EQ (first.generatorSettings.sgType, SignalOff);
    EXPECT_EQ (first.generatorSettings.repeatIntervalSec, 6.0);
    EXPECT_TRUE (first.generatorSettings.getFilename().isEmpty());
}

TEST (StateDocument, ShorterFilenameLeavesNothingOfTheOldOne)
{
    SignalGeneratorParameter settings;
    settings.setFilename ("/a/very/long/path/to/some/signal.wav");
    settings.setFilename ("/b.wav");

    EXPECT_EQ (settings.getFilename(), "/b.wav");
    // "/b.wav" is 6 bytes, so every byte from index 6 on must be zero, with no tail of the longer
    // path left.
    for (int i = 6; i < SignalGeneratorParameter::filenameCapacity; ++i)
        ASSERT_EQ (settings.filename[i], 0) << "at " << i;

    // An empty name zeroes the whole buffer.
    settings.setFilename ({});
    for (char c : settings.filename)
        ASSERT_EQ (c, 0);
}

TEST (StateDocument, OverlongFilenameIsCutAtAWholeCharacter)
{
    SignalGeneratorParameter settings;

    settings.setFilename (juce::String::repeatedString ("a", 2000));
    // 2000 bytes are cut to 1023, leaving index 1023 for the terminating zero.
    EXPECT_EQ (settings.getFilename().getNumBytesAsUTF8(), 1023u);
    EXPECT_EQ (settings.filename[1023], 0);

    // Two-byte characters: 1023 bytes would split one; 1022 keeps them whole.
    settings.setFilename (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 600));
    const auto restored = settings.getFilename();
    // 600 two-byte characters are 1200 bytes; the cut falls back to 1022 bytes, which is 511 whole
    // characters.
    EXPECT_EQ (restored.getNumBytesAsUTF8(), 1022u);
    EXPECT_EQ (restored.length(), 511);
    // The stored bytes, terminator included, must form valid UTF-8 within the 1024-byte buffer.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (settings.filename, 1024));
}

TEST (StateDocument, RestoredValuesUsedAsIndicesOrSizesAreBroughtIntoRange)
{
    struct Case
    {
        const char* attributes;
        int group, analysisMode, fftOrder, scalePercent;
        double scopeRange;
    };

    const Case cases[] = {
        { R"(group="-4" analysisMode="-1" scalePercent="0")", 0, 0, 8, 100, 0.001 },
        { R"(group="99" analysisMode="17" scalePercent="5000")", 7, 3, 15, 200, 6.0 },
        { R"(group="99999999999999999999" analysisMode="1e300" scalePercent="160")", 7, 3, 15, 150, 6.0 },
        { R"(group="abc" analysisMode="nan" scalePercent="163")", 0, 0, 15, 175, 6.0 },
    };

    for (const auto& c : cases)
    {
        // "-3" is used where fftOrder 8 is expected and "40" where 15 is expected, testing both
        // ends of the clamp.
        const auto small = juce::String (c.fftOrder == 8 ? "-3" : "40");
        // Likewise, -1 must clamp up to 0.001 seconds and 1e9 down to 6 seconds.
        const auto range = juce::String (c.scopeRange < 1.0 ? "-1" : "1e9");
        const auto text = juce::String ("<Tavlin><ParameterForSerialization isPre=\"0\" ") + c.attributes
                          + "><SpeAnaOscilloParameter fftOrder=\"" + small + "\"><ModeDependentParameter scopeShowRangeSec=\""
                          + range + "\"/></SpeAnaOscilloParameter></ParameterForSerialization></Tavlin>";

        TavlinAudioProcessor processor;
        restoreText (processor, text);
        const auto& p = processor.parameters;
        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (p.group, c.group);
        EXPECT_EQ (p.analysisMode, c.analysisMode);
        EXPECT_EQ (p.speAnaOscillo.fftOrder, c.fftOrder);
        EXPECT_EQ (p.scalePercent, c.scalePercent);
        EXPECT_DOUBLE_EQ (p.speAnaOscillo.modeDependent[0].scopeShowRangeSec, c.scopeRange);
    }
}

TEST (StateDocument, NonFiniteNumbersTakeTheirDefaults)
{
    TavlinAudioProcessor processor;
    restoreText (processor, R"(<Tavlin><ParameterForSerialization isPre="0" bypassGain="nan" passGain="inf" usedLatency="-1e99"/></Tavlin>)");

    // NaN and infinite gains fall back to the default of 1.
    EXPECT_EQ (processor.parameters.bypassGain, 1.0f);
    EXPECT_EQ (processor.parameters.passGain, 1.0f);
    // -1e99 is finite, so it is clamped to the int minimum rather than replaced by a default.
    EXPECT_EQ (processor.parameters.usedLatency, std::numeric_limits<int>::lowest());
}

TEST (StateDocument, BadInputLeavesTheInstanceAsItWas)
{
    TavlinAudioProcessor processor;
    setNonDefaults (processor.parameters);
    const auto before = documentText (processor);

    juce::Random random (42);
    juce::MemoryBlock noise (4096);
    // 4096 random bytes from a fixed seed, the same on every run.
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // 400000 copies of a 10-byte element come to about 4 MB.
    const juce::String bigDocument = "<Other>" + juce::String::repeatedString ("<a b=\"c\"/>", 400000) + "</Other>";

    struct Input
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The block holds the UTF-8 bytes without a terminating zero.
    const auto textBlock = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    std::vector<Input> inputs;
    inputs.push_back ({ "random bytes", noise });
    inputs.push_back ({ "not xml", textBlock ("hello") });
    inputs.push_back ({ "other root", textBlock (R"(<Other><ParameterForSerialization isPre="1"/></Other>)") });
    inputs.push_back ({ "no child", textBlock ("<Tavlin/>") });
    inputs.push_back ({ "wrong child", textBlock (R"(<Tavlin><Parameters isPre="1"/></Tavlin>)") });
    inputs.push_back ({ "truncated", textBlock (R"(<Tavlin><ParameterForSerialization isPre="1")") });
    inputs.push_back ({ "multi-megabyte other document", textBlock (bigDocument) });
    inputs.push_back ({ "zero byte before the document", textBlock (juce::String ("x")) });
    // The single byte becomes zero, so the data starts with a zero byte.
    inputs.back().bytes[0] = 0;
    // Found by fuzzing: a lead byte without its continuation made the parser read past the end.
    inputs.push_back ({ "malformed UTF-8", textBlock (R"(<Tavlin><ParameterForSerialization isPre="0" group="2"/>)") });
    inputs.back().bytes.append ("\xc2\xc3\xd0", 3);
    // Found by fuzzing: the framework's XML parser never returned from this one.
    inputs.push_back ({ "text content that stalls the parser",
                        textBlock (R"(<Tavlin>ten imeten"/><?/Tavln /><?/Tavlin>n"/><?>n"/><?/T<Tavlin><Paramode=*4" usedLatencoreAndAfter inputS&itchn><Paramode)") });
    // This and the next input are well formed and set group 1, yet the document must stay
    // unchanged: a root holding a comment or text next to the record is refused whole.
    inputs.push_back ({ "comment", textBlock (R"(<Tavlin><!-- x --><ParameterForSerialization isPre="0" group="1"/></Tavlin>)") });
    inputs.push_back ({ "text content", textBlock (R"(<Tavlin>hello<ParameterForSerialization isPre="0" group="1"/></Tavlin>)") });

    // 350 KB: the framework's parser recursed once per level until the host's stack overflowed.
    const auto nested = [] (const juce::String& inner, int levels)
    { return juce::String::repeatedString ("<e>", levels) + inner + juce::String::repeatedString ("</e>", levels); };
    // 50000 levels of "<e>" and "</e>" take 7 bytes each, about 350 KB.
    inputs.push_back ({ "50,000 nested elements", textBlock ("<Tavlin>" + nested ({}, 50000) + "</Tavlin>") });
    // Group 7 must not be applied when deep nesting sits inside the record.
    inputs.push_back ({ "a record holding deep nesting",
                        textBlock (R"(<Tavlin><ParameterForSerialization isPre="0" group="7">)" + nested ({}, 40)
                                   + "</ParameterForSerialization></Tavlin>") });

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);
        processor.setStateInformation (input.bytes.getData(), (int) input.bytes.getSize());
        EXPECT_EQ (documentText (processor), before);
    }

    // A null pointer with a nonzero size and a zero size with valid data both leave the state
    // untouched.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (noise.getData(), 0);
    EXPECT_EQ (documentText (processor), before);
}

TEST (StateDocument, HostileValuesKeepTheInstanceUsable)
{
    TavlinAudioProcessor processor;
    // 5000 repetitions of a multi-byte character, far beyond the 1024-byte filename buffer.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\x97\xa5"), 5000);
    // Out-of-range output modes and generator type are restored along with the huge latency; the
    // instance must still prepare and process a block.
    restoreText (processor, "<Tavlin><ParameterForSerialization isPre=\"0\" usedLatency=\"2147483647\" outMixMode=\"-7\" "
                            "outChannelMode=\"99\"><ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter>"
                            "<SignalGeneratorParameter sgType=\"30\" filename=\"" + longName + "\"/>"
                            "</ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode>"
                            "</ParameterForSerialization></Tavlin>");

    EXPECT_EQ (processor.parameters.usedLatency, 2147483647);
    EXPECT_LE (processor.parameters.analysisModeParameters[0].shared.generatorSettings.getFilename().getNumBytesAsUTF8(), 1023u);

    processor.prepareToPlay (48000.0, 256);
    // Requests that the stored usedLatency be applied to the delay line in the next block.
    processor.applyUsedLatencyRequest = true;
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // 10 seconds at 48 kHz is 480000 frames, and delayForLatency gives the same clamp for the int
    // maximum.
    EXPECT_EQ (processor.delayLine.getDelay(), 480000); // clamped to 10 s
    EXPECT_EQ (processor.delayForLatency (2147483647), 480000);
}
} // namespace
