/*
 * Keeps the built-in artwork in step with the code that draws it. When TAVLIN_REGENERATE_ARTWORK
 * names the repository root, one test rewrites the icon header from each IconShapes entry's
 * serialised path and writes the cursor and logo PNGs. The other tests check what is built in:
 * each embedded icon must match its shape byte for byte, by position and name, and fit a small
 * box, and both images must have their sizes.
 */
#include "OrloComponents.h"
#include "OrloComponents/IconShapes.h"

#include <BinaryData.h>
#include <OrloBinaryData.h>
#include <gtest/gtest.h>

namespace
{
// The stream form is what the header stores, so comparing these bytes tells whether an icon is
// stale.
juce::MemoryBlock serialise (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    return out.getMemoryBlock();
}

// Emits one byte array with 20 values per line and no comma after the last; 25 bytes give a line
// of 20 and a line of 5.
juce::String toArray (const juce::String& name, const juce::MemoryBlock& data)
{
    juce::String s;
    s << "inline constexpr unsigned char " << name << "[] = {";

    for (size_t i = 0; i < data.getSize(); ++i)
    {
        if (i % 20 == 0)
            s << "\n    ";

        // The cast to uint8 keeps bytes above 127 from printing as negative numbers.
        s << (int) (juce::uint8) data[i] << (i + 1 < data.getSize() ? "," : "");
    }

    return s << "\n};\n\n";
}

void writeIconHeader (const juce::File& file)
{
    juce::String s;
    s << "#pragma once\n\n"
      << "// Icons in the framework's binary path format (juce::Path::writePathToStream), for SVGButton and\n"
      << "// ContiguousSVGRadioButton. Generated from IconShapes.cpp: run the GUI tests with\n"
      << "// TAVLIN_REGENERATE_ARTWORK set to the repository root after changing a shape.\n\n";

    for (const auto& icon : IconShapes::all())
        s << toArray (icon.name, serialise (icon.make()));

    // The table lists the icons in the same order as their arrays, and the match test pairs them
    // with IconShapes::all() by that position.
    s << "struct EmbeddedIcon\n{\n    const char* name;\n    const unsigned char* data;\n    int size;\n};\n\n"
      << "inline constexpr EmbeddedIcon embeddedIcons[] = {\n";

    for (const auto& icon : IconShapes::all())
        s << "    { \"" << icon.name << "\", " << icon.name << ", (int) sizeof (" << icon.name << ") },\n";

    s << "};\n";
    ASSERT_TRUE (file.replaceWithText (s));
}

void writePng (const juce::Image& image, const juce::File& file)
{
    // Deleted first, as a FileOutputStream on an existing file appends to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Rewrites the embedded artwork from the code that draws it; a no-op unless asked for.
TEST (Artwork, RegeneratesWhenAsked)
{
    const auto root = juce::SystemStats::getEnvironmentVariable ("TAVLIN_REGENERATE_ARTWORK", {});

    if (root.isEmpty())
        GTEST_SKIP() << "set TAVLIN_REGENERATE_ARTWORK to the repository root to rewrite the artwork";

    const juce::File repo (root);
    writeIconHeader (repo.getChildFile ("OrloCommon/OrloComponents/IconPaths.h"));
    writePng (IconShapes::makeNotPermittedCursorImage(), repo.getChildFile ("Resources/NotPermittedIcon.png"));
    writePng (IconShapes::makeLogoImage(), repo.getChildFile ("Resources/logo-horizontal.png"));
}

TEST (Artwork, EmbeddedIconsMatchTheirShapes)
{
    const auto& shapes = IconShapes::all();
    // The counts must agree before entries are paired by index.
    ASSERT_EQ (std::size (embeddedIcons), shapes.size());

    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const auto& embedded = embeddedIcons[i];
        ASSERT_STREQ (embedded.name, shapes[i].name);

        const juce::MemoryBlock stored (embedded.data, (size_t) embedded.size);
        EXPECT_EQ (stored, serialise (shapes[i].make())) << embedded.name << " is stale: regenerate the artwork";

        juce::Path loaded;
        // Loading the bytes back proves they form a path with real bounds, not just equal bytes.
        loaded.loadPathFromData (embedded.data, (size_t) embedded.size);
        const auto bounds = loaded.getBounds();
        EXPECT_FALSE (bounds.isEmpty()) << embedded.name;
        EXPECT_TRUE (juce::Rectangle<float> (-1.0f, -1.0f, 26.0f, 26.0f).contains (bounds)) << embedded.name;
    }
}

TEST (Artwork, EmbeddedImagesHaveTheirSizesAndTheCursorIsCentred)
{
    const auto cursor = juce::ImageFileFormat::loadFrom (BinaryData::NotPermittedIcon_png,
                                                         (size_t) BinaryData::NotPermittedIcon_pngSize);
    const auto logo = juce::ImageFileFormat::loadFrom (OrloBinaryData::logohorizontal_png,
                                                       (size_t) OrloBinaryData::logohorizontal_pngSize);

    ASSERT_TRUE (cursor.isValid());
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (cursor.getBounds(), juce::Rectangle<int> (32, 32));
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (341, 50));

    // The cursor is shown at scale 2 with its hot spot at (8, 8): the sign's centre, at (16, 16) here.
    EXPECT_GT (cursor.getPixelAt (16, 16).getAlpha(), 200) << "the slash crosses the centre";
    EXPECT_EQ (cursor.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (cursor.getPixelAt (16, 5).getAlpha(), 200) << "the ring, 11 pixels above the centre";
}
} // namespace
