#pragma once

#include "Bin.h"

#include <juce_graphics/juce_graphics.h>
#include <utility>
#include <vector>

/** Turns a left-to-right run of column bins (already in pixel coordinates) into
    a polyline where a column is a single value and closed polygons where it spans a range,
    so drawing cost follows the number of columns rather than samples.
    Does not own its paths; emitted geometry stays in them after clear(). */
class PathMaker
{
public:
    PathMaker (juce::Path& linePath, juce::Path& fillPath);

    /** Appends one column; x must increase from call to call. Empty bins are ignored. */
    void add (float x, const Bin& bin);

    /** Emits the polygon of a trailing thick run, then resets. */
    void close();

    /** Resets without drawing. */
    void clear();

    /** Emits the pending polygon, with one extra column when both pointers are given. */
    void closeOpenPath (const float* x, const Bin* bin);

    juce::Path& linePath;
    juce::Path& fillPath;
    std::vector<std::pair<float, Bin>> pending;
    int count = 0;
    /** Consecutive thin columns ending at the last one, or 0 while the last column was thick. */
    int thinRun = 0;
    float lastX = 0.0f;
    Bin lastBin;
    float thinThreshold = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PathMaker)
};
