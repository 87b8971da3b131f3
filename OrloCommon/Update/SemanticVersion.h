#pragma once

#include <juce_core/juce_core.h>

#include <tuple>

/** A product version: major, minor and patch, ordered in that priority. */
struct SemanticVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    auto tied() const noexcept { return std::tie (major, minor, patch); }

    bool operator== (const SemanticVersion& o) const noexcept { return tied() == o.tied(); }
    bool operator!= (const SemanticVersion& o) const noexcept { return tied() != o.tied(); }
    bool operator<(const SemanticVersion& o) const noexcept { return tied() < o.tied(); }
    bool operator> (const SemanticVersion& o) const noexcept { return tied() > o.tied(); }
    bool operator<= (const SemanticVersion& o) const noexcept { return tied() <= o.tied(); }
    bool operator>= (const SemanticVersion& o) const noexcept { return tied() >= o.tied(); }
};

/** Reads "major.minor.patch" (a dot inside double quotes does not split). Each part is the number
    its leading digits spell, 0 when it has none; a part too large for an int stays at the largest
    int. "1.10.3-beta" reads as 1.10.3, "2.0" as 2.0.0. Any thread. */
SemanticVersion getVersionFromString (const juce::String& text);
