/*
 * Tests how PathMaker turns columns of value ranges into geometry. Thin columns join into one
 * polyline in the line path. Runs of thick columns become closed polygons in the fill path,
 * emitted only when a run ends or close is called. subPathsOf splits the output paths into point
 * lists, which the tests compare exactly. The tests also cover column padding to a minimum height
 * of two units, the thin threshold, empty bins, and what clear keeps.
 */
#include "Plot/PathMaker.h"

#include <gtest/gtest.h>

namespace
{
struct SubPath
{
    std::vector<juce::Point<float>> points;
    bool closed = false;
};

// The first element must start a sub-path, because lineTo and closePath append to the last entry.
// Any curve element fails the test.
std::vector<SubPath> subPathsOf (const juce::Path& path)
{
    std::vector<SubPath> result;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;

        if (it.elementType == E::startNewSubPath)
            result.push_back ({ { { it.x1, it.y1 } }, false });
        else if (it.elementType == E::lineTo)
            result.back().points.push_back ({ it.x1, it.y1 });
        else if (it.elementType == E::closePath)
            result.back().closed = true;
        else
            ADD_FAILURE() << "PathMaker emits straight segments only";
    }

    return result;
}

using Points = std::vector<juce::Point<float>>;

class PathMakerTest : public testing::Test
{
protected:
    void feed (std::initializer_list<std::pair<float, Bin>> columns)
    {
        for (const auto& [x, bin] : columns)
            maker.add (x, bin);
    }

    // flat gives a range of zero height, which counts as thin under the default threshold.
    static Bin flat (float y) { return { y, y, 0.0f }; }
    static Bin range (float lo, float hi) { return { lo, hi, 0.0f }; }

    juce::Path line, fill;
    PathMaker maker { line, fill };
};

TEST_F (PathMakerTest, ThinColumnsBecomeOnePolylineThroughTheirValues)
{
    feed ({ { 0.0f, flat (5.0f) } });
    // Only after the second column does a polyline segment appear.
    EXPECT_TRUE (line.isEmpty()) << "the first column only sets the start point";

    feed ({ { 1.0f, flat (6.0f) }, { 2.0f, flat (7.0f) } });
    maker.close();

    const auto lines = subPathsOf (line);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].points, (Points { { 0, 5 }, { 1, 6 }, { 2, 7 } }));
    EXPECT_FALSE (lines[0].closed);
    EXPECT_TRUE (fill.isEmpty());
}

TEST_F (PathMakerTest, RangedColumnsBecomeOnePolygonOnlyWhenClosed)
{
    feed ({ { 0.0f, range (0, 4) }, { 1.0f, range (1, 5) }, { 2.0f, range (2, 6) } });
    // close emits the pending run and resets count to 0. The bounds span x 0..2 and y 0..6.
    EXPECT_TRUE (fill.isEmpty()) << "an open thick run is not drawn yet";

    maker.close();

    const auto polygons = subPathsOf (fill);
    ASSERT_EQ (polygons.size(), 1u);
    EXPECT_TRUE (polygons[0].closed);
    // Along the maxima left to right, back along the minima.
    EXPECT_EQ (polygons[0].points, (Points { { 0, 4 }, { 1, 5 }, { 2, 6 }, { 2, 2 }, { 1, 1 }, { 0, 0 } }));
    EXPECT_EQ (fill.getBounds(), juce::Rectangle<float> (0, 0, 2, 6));
    EXPECT_TRUE (line.isEmpty());
    EXPECT_EQ (maker.count, 0);
}

TEST_F (PathMakerTest, SingleRangedColumnDrawsNothing)
{
    // A run of one thick column has no width, so close only empties pending.
    feed ({ { 3.0f, range (0, 10) } });
    maker.close();

    EXPECT_TRUE (fill.isEmpty());
    EXPECT_TRUE (line.isEmpty());
    EXPECT_TRUE (maker.pending.empty());
}

TEST_F (PathMakerTest, ThinColumnBetweenThickRunsIsSharedByBothPolygons)
{
    feed ({ { 0.0f, range (0, 4) }, { 1.0f, flat (2.0f) }, { 2.0f, range (0, 4) } });
    maker.close();

    const auto polygons = subPathsOf (fill);
    ASSERT_EQ (polygons.size(), 2u);
    // The flat column is padded to 2 units: 1..3.
    EXPECT_EQ (polygons[0].points, (Points { { 0, 4 }, { 1, 3 }, { 1, 1 }, { 0, 0 } }));
    EXPECT_EQ (polygons[1].points, (Points { { 1, 3 }, { 2, 4 }, { 2, 0 }, { 1, 1 } }));
    EXPECT_TRUE (polygons[0].closed && polygons[1].closed);
    EXPECT_TRUE (line.isEmpty()) << "a single thin column is no polyline";
}

TEST_F (PathMakerTest, ThickRunAfterThinRunStartsAtTheLastThinColumn)
{
    // The polygon begins at the last thin column, padded to 1..3. Its bounds therefore run from x
    // = 1 to 3 and from y = 0 to 6.
    feed ({ { 0.0f, flat (1.0f) }, { 1.0f, flat (2.0f) }, { 2.0f, range (0, 6) }, { 3.0f, range (1, 5) } });
    maker.close();

    const auto lines = subPathsOf (line);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].points, (Points { { 0, 1 }, { 1, 2 } }));

    const auto polygons = subPathsOf (fill);
    ASSERT_EQ (polygons.size(), 1u);
    EXPECT_EQ (polygons[0].points.front(), juce::Point<float> (1, 3));
    EXPECT_EQ (fill.getBounds(), juce::Rectangle<float> (1, 0, 2, 6));
}

TEST_F (PathMakerTest, EmptyBinsChangeNothing)
{
    feed ({ { 0.0f, flat (1.0f) }, { 1.0f, Bin() }, { 2.0f, flat (3.0f) } });

    // The empty bin neither counts nor moves lastX, so the polyline jumps straight from x = 0 to x
    // = 2.
    EXPECT_EQ (maker.count, 2);
    EXPECT_EQ (maker.lastX, 2.0f);
    EXPECT_EQ (subPathsOf (line)[0].points, (Points { { 0, 1 }, { 2, 3 } }));

    maker.clear();
    // After clear, an empty bin still leaves count at 0.
    maker.add (5.0f, Bin());
    EXPECT_EQ (maker.count, 0);
}

TEST_F (PathMakerTest, ClearDropsThePendingPolygonButKeepsEmittedGeometry)
{
    feed ({ { 0.0f, flat (1.0f) }, { 1.0f, flat (2.0f) }, { 2.0f, range (0, 6) }, { 3.0f, range (1, 5) } });
    // clear drops the thick run that had not yet been emitted. The thin polyline already written
    // to line stays.
    maker.clear();
    maker.close();

    EXPECT_TRUE (fill.isEmpty());
    EXPECT_FALSE (line.isEmpty());
}

TEST_F (PathMakerTest, ThresholdTurnsNarrowRangesIntoPolylinePoints)
{
    maker.thinThreshold = 0.5f;
    // Ranges only 0.4 tall fall under the 0.5 threshold, so each becomes a polyline point at its
    // middle: (1 + 1.4) / 2 = 1.2.
    feed ({ { 0.0f, range (1.0f, 1.4f) }, { 1.0f, range (2.0f, 2.4f) } });

    EXPECT_EQ (subPathsOf (line)[0].points, (Points { { 0, 1.2f }, { 1, 2.2f } }));
}

struct PadCase
{
    float lo, hi;
    float expectedBottom, expectedTop;
};

std::ostream& operator<< (std::ostream& os, const PadCase& c) { return os << "range " << c.lo << ".." << c.hi; }

class PathMakerPadding : public testing::TestWithParam<PadCase>
{
};

TEST_P (PathMakerPadding, WidensColumnsSymmetricallyToTwoUnits)
{
    // A range shorter than 2 is widened evenly to 2. For 1..1.5 that is (2 - 0.5) / 2 = 0.75 on
    // each side, giving 0.25..2.25. Ranges of 2 or more are left as they are.
    const auto c = GetParam();
    juce::Path line, fill;
    PathMaker maker (line, fill);
    maker.thinThreshold = -1.0f; // every column counts as thick, including flat ones
    maker.add (0.0f, { c.lo, c.hi, 0.0f });
    maker.add (1.0f, { c.lo, c.hi, 0.0f });
    maker.close();

    const auto b = fill.getBounds();
    // getY is the lowest value and getBottom the highest, since the bounds are in value units.
    EXPECT_FLOAT_EQ (b.getY(), c.expectedBottom);
    EXPECT_FLOAT_EQ (b.getBottom(), c.expectedTop);
}

INSTANTIATE_TEST_SUITE_P (Ranges, PathMakerPadding,
                          testing::Values (PadCase { 1.0f, 1.5f, 0.25f, 2.25f }, // pad 0.75 each side
                                           PadCase { 3.0f, 3.0f, 2.0f, 4.0f },   // flat: pad 1
                                           PadCase { 0.0f, 2.0f, 0.0f, 2.0f },   // exactly 2: no pad
                                           PadCase { -5.0f, 5.0f, -5.0f, 5.0f })); // wider: no pad
} // namespace
