#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The shapes behind the embedded icon data (IconPaths.h), drawn on a 24 x 24 grid as filled
    outlines. IconPaths.h holds the same paths in the framework's binary path format; the GUI
    tests check that both agree and can rewrite it after a shape changes. */
namespace IconShapes
{
struct Entry
{
    const char* name;
    juce::Path (*make)();
};

/** Every icon, by the name of its data array. */
const std::vector<Entry>& all();

/** The maker's horizontal logo, 341 x 50, transparent background. */
juce::Image makeLogoImage();

/** The 32 x 32 "not permitted" cursor image (shown at scale 2, hot spot in its centre). */
juce::Image makeNotPermittedCursorImage();
} // namespace IconShapes
