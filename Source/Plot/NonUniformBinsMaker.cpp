/*
 * Gathers y values into columns at least minWidth apart, then draws those columns as a filled
 * area, a min-max trace or a midline.
 */
#include "NonUniformBinsMaker.h"

NonUniformBinsMaker::NonUniformBinsMaker (float minWidthToUse) : minWidth (minWidthToUse)
{
    items.reserve (2000);
}

void NonUniformBinsMaker::add (float x, float y)
{
    // The gap is measured from the column's first x, not its latest point: with minWidth 1, points
    // at 10.0, 10.4 and 10.9 share one column and 11.0 starts the next.
    if (! items.empty() && x - items.back().first < minWidth)
    {
        auto& bin = items.back().second;
        bin.min = juce::jmin (bin.min, y);
        bin.max = juce::jmax (bin.max, y);
        bin.sumSquares += y * y;
        return;
    }

    items.emplace_back (x, Bin (y, y, y * y));
}

void makeEnclosedMinStroke (juce::Path& path, const NonUniformBinsMaker& bins, float baseY)
{
    if (bins.items.empty())
        return;

    bool first = true;
    for (const auto& [x, bin] : bins.items)
    {
        if (first)
            path.startNewSubPath (x, bin.min);
        else
            path.lineTo (x, bin.min);
        first = false;
    }

    // Dropping to baseY at the last x and then the first x closes the area along the bottom.
    path.lineTo (bins.items.back().first, baseY);
    path.lineTo (bins.items.front().first, baseY);
    path.closeSubPath();
}

void makeMinMaxStroke (juce::Path& path, const NonUniformBinsMaker& bins)
{
    bool first = true;
    for (const auto& [x, bin] : bins.items)
    {
        if (first)
            path.startNewSubPath (x, bin.max);
        else
            path.lineTo (x, bin.max);
        first = false;

        // A ranged column gets a vertical stroke down to its min, and the next segment starts from
        // there.
        if (bin.max != bin.min)
            path.lineTo (x, bin.min);
    }
}

void makeAverageStroke (juce::Path& path, const NonUniformBinsMaker& bins)
{
    bool first = true;
    for (const auto& [x, bin] : bins.items)
    {
        const auto y = (bin.min + bin.max) / 2.0f;
        if (first)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
        first = false;
    }
}
