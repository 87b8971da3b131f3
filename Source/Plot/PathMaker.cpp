/*
 * Sorts each column as thin or thick: runs of thin midpoints go straight into a polyline, and
 * thick columns wait in pending until a thin column or close emits them as one polygon that
 * touches the neighbouring thin columns.
 */
#include "PathMaker.h"

namespace
{
float midpoint (const Bin& b)
{
    return (float) ((double) (b.min + b.max) / 2.0);
}

// Widens a column to at least 2 units, centred on its own range, so flat stretches stay visible.
float padFor (const Bin& b)
{
    // A column from 10 to 10.5 is padded by 0.75 and spans 9.25 to 11.25; a column 2 units wide or
    // more gets no pad.
    const auto pad = (float) ((double) (2.0f - (b.max - b.min)) / 2.0);
    return juce::jmax (0.0f, pad);
}
} // namespace

PathMaker::PathMaker (juce::Path& line, juce::Path& fill)
    : linePath (line), fillPath (fill)
{
    pending.reserve (64);
}

void PathMaker::add (float x, const Bin& bin)
{
    if (bin.min > bin.max)
        return;

    const bool thin = thinThreshold >= bin.max - bin.min;

    if (thin)
    {
        if (count == 0)
        {
            thinRun = 1;
        }
        else if (thinRun >= 1)
        {
            // A lone thin column draws nothing until a second one arrives, so the line starts back
            // at the previous midpoint.
            if (thinRun == 1)
                linePath.startNewSubPath (lastX, midpoint (lastBin));

            linePath.lineTo (x, midpoint (bin));
            ++thinRun;
        }
        else
        {
            // The thin column closes the polygon as its last column.
            closeOpenPath (&x, &bin);
            thinRun = 1;
        }
    }
    else
    {
        // Copying the last thin column into pending makes the polygon begin where the polyline
        // stopped.
        if (count != 0 && thinRun >= 1)
            pending.emplace_back (lastX, lastBin); // the polygon starts at the last thin column

        pending.emplace_back (x, bin);
        thinRun = 0;
    }

    ++count;
    lastX = x;
    lastBin = bin;
}

void PathMaker::closeOpenPath (const float* x, const Bin* bin)
{
    if (x != nullptr && bin != nullptr)
        pending.emplace_back (*x, *bin);

    if (pending.empty())
        return;

    bool first = true;

    for (const auto& [px, b] : pending)
    {
        const auto y = b.max + padFor (b);

        if (first)
            fillPath.startNewSubPath (px, y);
        else
            fillPath.lineTo (px, y);

        first = false;
    }

    // The lower edge runs back from right to left, so the outline closes without crossing itself.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        fillPath.lineTo (it->first, it->second.min - padFor (it->second));

    fillPath.closeSubPath();
    pending.clear();
}

void PathMaker::close()
{
    // Only a trailing thick run is still pending here; a single column, thick or thin, emits
    // nothing.
    if (count > 1 && thinRun <= 0)
        closeOpenPath (nullptr, nullptr);

    clear();
}

void PathMaker::clear()
{
    count = 0;
    pending.clear();
    thinRun = 0;
}
