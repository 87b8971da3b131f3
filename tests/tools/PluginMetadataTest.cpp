#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// What a host shows about the built plug-in, read the way hosts read it: the LV2 bundle through
// lilv (lv2info), the VST3 module through the framework's VST3 hosting.
namespace
{
juce::String lv2Info()
{
    // lv2core's class tree comes from the system's LV2 folders.
    const auto bundleFolder = juce::File (TAVLIN_LV2_BINARY).getParentDirectory().getParentDirectory();
    const auto path = bundleFolder.getFullPathName() + ":/usr/lib/lv2:/usr/lib/x86_64-linux-gnu/lv2:/usr/local/lib/lv2";

    juce::ChildProcess info;
    if (! info.start (juce::StringArray { "env", "LV2_PATH=" + path, "lv2info", "urn:orlo-audio:tavlin" }))
        return {};

    const auto text = info.readAllProcessOutput();
    info.waitForProcessToFinish (10000);
    return text;
}

juce::String field (const juce::String& text, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trim().startsWith (name + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

TEST (PluginMetadata, Lv2IsAnAnalyserWithTheMakersLinksAndNoNamelessPreset)
{
    const auto text = lv2Info();
    ASSERT_TRUE (text.contains ("urn:orlo-audio:tavlin")) << text;

    EXPECT_EQ (field (text, "Class"), "Analyser Plugin");
    EXPECT_EQ (field (text, "Author"), "ORLO AUDIO");
    EXPECT_TRUE (field (text, "Author Homepage").startsWith ("https://")) << "not a link to the bundle's own file";
    EXPECT_TRUE (field (text, "Author Email").startsWith ("mailto:"));

    // lv2info prints an empty label as blanks, so the bundle's own files are read for it.
    const auto bundle = juce::File (TAVLIN_LV2_BINARY).getParentDirectory();
    for (const auto* name : { "manifest.ttl", "dsp.ttl" })
    {
        const auto turtle = bundle.getChildFile (name).loadFileAsString();
        ASSERT_TRUE (turtle.isNotEmpty()) << name;
        EXPECT_FALSE (turtle.contains ("rdfs:label \"\"")) << name << " has a nameless preset";
    }
}

TEST (PluginMetadata, Lv2CarriesTheProjectVersionAndTheLicence)
{
    const auto dsp = juce::File (TAVLIN_LV2_BINARY).getParentDirectory().getChildFile ("dsp.ttl").loadFileAsString();
    const auto version = juce::StringArray::fromTokens (TAVLIN_VERSION_STRING, ".", {});
    ASSERT_EQ (version.size(), 3);

    // LV2 keeps the major number in the URI; minor and micro are properties.
    EXPECT_TRUE (dsp.contains ("lv2:minorVersion " + version[1] + " ;")) << dsp;
    EXPECT_TRUE (dsp.contains ("lv2:microVersion " + version[2] + " ;")) << dsp;
    EXPECT_TRUE (dsp.contains ("doap:license <http://spdx.org/licenses/GPL-3.0-or-later>"));
}

TEST (PluginMetadata, Vst3IsAnAnalyserEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto bundle = juce::File (TAVLIN_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    format.findAllTypesForFile (found, bundle.getFullPathName());

    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Tavlin");
    EXPECT_EQ (found[0]->manufacturerName, "ORLO AUDIO");
    EXPECT_EQ (found[0]->category, "Fx|Analyzer");
    EXPECT_FALSE (found[0]->isInstrument);
    EXPECT_EQ (found[0]->version, TAVLIN_VERSION_STRING);
}
} // namespace
