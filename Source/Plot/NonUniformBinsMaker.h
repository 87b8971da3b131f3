#pragma once

#include "Bin.h"

#include <juce_graphics/juce_graphics.h>
#include <utility>
#include <vector>

/** Merges points that come closer than minWidth horizontally into one column (min, max and
    sum of squares of their y values), so a curve of thousands of bins becomes at most one
    point per pixel column. Points must come in non-decreasing x.
    Render thread only; reserves its items once, so add() does not allocate below 2000 columns. */
class NonUniformBinsMaker
{
public:
    explicit NonUniformBinsMaker (float minWidth);

    void reset() noexcept { items.clear(); }
    void add (float x, float y);

    float minWidth;
    std::vector<std::pair<float, Bin>> items;

private:
    JUCE_LEAK_DETECTOR (NonUniformBinsMaker)
};

/** A filled area from the columns' highest points (their min pixel) down to baseY. */
void makeEnclosedMinStroke (juce::Path& path, const NonUniformBinsMaker& bins, float baseY);

/** A line through the columns' max pixels, with a vertical stroke over every ranged column. */
void makeMinMaxStroke (juce::Path& path, const NonUniformBinsMaker& bins);

/** A line through the middle of every column. */
void makeAverageStroke (juce::Path& path, const NonUniformBinsMaker& bins);
