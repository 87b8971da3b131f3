/*
 * Tests PluginCatalogue against a temporary folder that holds a copy of an installed VST3 bundle
 * and a fake bundle whose binary is plain text. A search must match every word against name,
 * maker, format or path, and the fake must be reported as skipped. A second catalogue must read
 * the list back from the cache file without scanning. A bundle named in the scanning file beside
 * the cache must stay skipped across rescans. Without the installed bundle, every test is skipped.
 */
#include "PluginCatalogue.h"

#include <gtest/gtest.h>

namespace
{
const juce::File installedEq ("/usr/lib/vst3/ZamEQ2.vst3");

struct Catalogue : ::testing::Test
{
    void SetUp() override
    {
        // GTEST_SKIP in SetUp stops the test before its body runs.
        if (! installedEq.isDirectory())
            GTEST_SKIP() << "ZamEQ2 (VST3) is not installed";
        ASSERT_TRUE (installedEq.copyDirectoryTo (folder.getChildFile ("ZamEQ2.vst3")));

        // Not a plug-in: its binary is text.
        const auto fake = folder.getChildFile ("Fake.vst3/Contents/x86_64-linux/Fake.so");
        ASSERT_TRUE (fake.create().wasOk());
        ASSERT_TRUE (fake.replaceWithText ("not a shared object\n"));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A fresh unused path per test; TearDown deletes it with everything written inside.
    juce::File folder = juce::File::createTempFile ("catalogue");
    juce::File cache = folder.getChildFile ("cache/plugins.xml");
};

TEST_F (Catalogue, FindsByEveryWordInNameMakerFormatOrPath)
{
    PluginCatalogue catalogue (cache);
    catalogue.useOnly ({}, juce::FileSearchPath (folder.getFullPathName()));
    catalogue.rescan();

    struct Case
    {
        const char* search;
        size_t found;
    };
    // Only the copied bundle is a real plug-in, so the empty search lists it alone. "lv2" finds
    // nothing because no entry has that format, and the last case fails because its second word
    // matches nothing.
    const Case cases[] = { { "", 1 }, { "zameq2", 1 }, { "ZAM eq2", 1 }, { "vst3 zammit", 1 }, { "zameq2.vst3", 1 }, { "lv2", 0 }, { "zam nothing", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (catalogue.find (c.search).size(), c.found) << '"' << c.search << '"';

    EXPECT_TRUE (catalogue.getSkipped().joinIntoString (" ").contains ("Fake.vst3"));

    // The cache brings the list back without a scan.
    PluginCatalogue cached (cache);
    // An empty search path, so any result must come from the cache.
    cached.useOnly ({}, {});
    cached.loadOrScan();
    EXPECT_EQ (cached.find ("zameq2").size(), 1u);
}

// A module written down as being scanned when the program went down is skipped from then on,
// and named as skipped.
TEST_F (Catalogue, AModuleThatTookAScanDownIsSkippedAndNamed)
{
    const auto bundle = folder.getChildFile ("ZamEQ2.vst3").getFullPathName();
    ASSERT_TRUE (cache.getParentDirectory().createDirectory());
    // The scanning file sits beside the cache and names the bundle's full path, as if a scan of it
    // had been cut off.
    ASSERT_TRUE (cache.getSiblingFile ("plugins-scanning.txt").replaceWithText (bundle + "\n"));

    PluginCatalogue catalogue (cache);
    catalogue.useOnly ({}, juce::FileSearchPath (folder.getFullPathName()));
    catalogue.rescan();
    EXPECT_TRUE (catalogue.find ("zameq2").empty());
    EXPECT_TRUE (catalogue.getSkipped().contains (bundle)) << catalogue.getSkipped().joinIntoString (", ").toStdString();

    // Still skipped at the next rescan.
    catalogue.rescan();
    EXPECT_TRUE (catalogue.find ("zameq2").empty());
}
} // namespace
