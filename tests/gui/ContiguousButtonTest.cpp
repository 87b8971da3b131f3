/*
 * Drives the contiguous segmented buttons with synthetic mouse events and checks their callback
 * order, selection, enabling, hover, tooltips, hit testing and drawing. CallbackLog replaces every
 * callback on a button with a lambda that appends "name:col,row", or "stateS:col,row" for state
 * changes. Tests then compare the whole log against the expected sequence. The fixture holds a 3 x
 * 1 text radio whose 30-pixel cells are reached through cellCentre. Drawing checks render the
 * button into an image and test the alpha or colour of single pixels.
 */
#include "GuiTestHelpers.h"
#include "OrloComponents.h"

#include <gtest/gtest.h>

using namespace tavlin::test;

namespace
{
// Records every callback in order, as "name:args".
struct CallbackLog
{
    // The lambdas capture this, so the log must outlive every event sent to the button. The state
    // entry puts the state value before the cell, as in "state1:1,0".
    explicit CallbackLog (ConitguousButton& b)
    {
        b.onPress = [this] (int c, int r) { add ("press", c, r); };
        b.onStateChange = [this] (int s, int c, int r) { entries.add ("state" + juce::String (s) + ":" + juce::String (c) + "," + juce::String (r)); };
        b.onClick = [this] (int c, int r) { add ("click", c, r); };
        b.onRelease = [this] (int c, int r) { add ("release", c, r); };
        b.onHover = [this] (bool in, int c, int r) { add (in ? "hover" : "leave", c, r); };
    }

    void add (const char* what, int c, int r) { entries.add (juce::String (what) + ":" + juce::String (c) + "," + juce::String (r)); }

    juce::StringArray entries;
};

// Builds one-letter labels starting at 'A'; n = 3 gives "A", "B", "C".
std::vector<juce::String> labels (int n)
{
    std::vector<juce::String> result;

    for (int i = 0; i < n; ++i)
        result.push_back (juce::String::charToString ((juce::juce_wchar) ('A' + i)));

    return result;
}

// A 3 x 1 text radio, 90 x 30, so each cell is 30 pixels wide.
class SegmentedButtonTest : public testing::Test
{
protected:
    SegmentedButtonTest()
    {
        radio.setLookAndFeel (&lf);
        radio.setSize (90, 30);
    }

    ~SegmentedButtonTest() override { radio.setLookAndFeel (nullptr); }

    // Column 1 gives (45, 15), the middle of the 30..59 cell.
    juce::Point<float> cellCentre (int col) const { return { 15.0f + 30.0f * (float) col, 15.0f }; }

    VandrelLookAndFeel lf;
    ContiguousTextRadioButton radio { 3, 1, labels (3), 0, 0, 8.0f, false };
    // Declared after radio, so radio is already constructed when the log binds its callbacks to
    // it.
    CallbackLog log { radio };
};

struct CornerCase
{
    int columns;
    std::vector<juce::Point<int>> transparent; // rounded away
    std::vector<juce::Point<int>> filled;      // square inner corners and cell middles
};

std::ostream& operator<< (std::ostream& os, const CornerCase& c) { return os << c.columns << " x 1"; }

class SegmentedCorners : public testing::TestWithParam<CornerCase>
{
};

// Corner pixels must stay below alpha 16 and filled pixels must reach 250. In the 3-column block,
// the pixels on both sides of each inner seam (29/30 and 59/60) are filled, so neighbouring cells
// meet square, without gaps.
TEST_P (SegmentedCorners, OnlyTheOuterCornersOfTheBlockAreRounded)
{
    const auto& c = GetParam();
    VandrelLookAndFeel lf;
    ContiguousTextRadioButton button (c.columns, 1, labels (c.columns), 0, 0, 8.0f, false);
    button.setLookAndFeel (&lf);
    button.setSize (30 * c.columns, 30);

    // The image is captured first; the look-and-feel is then detached so the button no longer
    // points at the local lf.
    const auto image = snapshot (button);
    button.setLookAndFeel (nullptr);

    for (auto p : c.transparent)
        EXPECT_FALSE (isInked (image, p.x, p.y, 16)) << "pixel " << p.x << "," << p.y << " should be rounded away";

    for (auto p : c.filled)
        EXPECT_TRUE (isInked (image, p.x, p.y, 250)) << "pixel " << p.x << "," << p.y << " should be filled";
}

INSTANTIATE_TEST_SUITE_P (
    Blocks, SegmentedCorners,
    testing::Values (CornerCase { 1, { { 0, 0 }, { 29, 0 }, { 0, 29 }, { 29, 29 } }, { { 15, 1 }, { 1, 15 }, { 28, 15 } } },
                     CornerCase { 3,
                                  { { 0, 0 }, { 0, 29 }, { 89, 0 }, { 89, 29 } },
                                  { { 29, 0 }, { 30, 0 }, { 29, 29 }, { 30, 29 }, { 59, 0 }, { 60, 0 }, { 59, 29 }, { 60, 29 } } }));

// A press on cell 1 changes only the selection; cell 0, which was selected before, now reads state
// 0.
TEST_F (SegmentedButtonTest, PressReportsPressThenStateThenClickAndReleaseLast)
{
    click (radio, cellCentre (1));

    EXPECT_EQ (log.entries, juce::StringArray ({ "press:1,0", "state1:1,0", "click:1,0", "release:1,0" }));
    EXPECT_EQ (radio.getSelected(), std::make_pair (1, 0));
    EXPECT_EQ (radio.getState (0, 0), 0);
}

// With every cell deactivated, a click logs nothing and keeps the (0, 0) selection. Counting
// pixels with alpha at least 1 finds none, so nothing at all is painted. Reactivating lets the
// same click select cell 2.
TEST_F (SegmentedButtonTest, DisabledCellsIgnorePressesAndAreNotDrawn)
{
    radio.deactivateAll();
    click (radio, cellCentre (2));

    EXPECT_TRUE (log.entries.isEmpty());
    EXPECT_EQ (radio.getSelected(), std::make_pair (0, 0));
    EXPECT_EQ (countInked (snapshot (radio), radio.getLocalBounds(), 1), 0);

    radio.activateAll();
    click (radio, cellCentre (2));
    EXPECT_EQ (radio.getSelected(), std::make_pair (2, 0));
}

// While deselecting is not allowed, pressing the selected cell keeps it selected. Once it is
// allowed, the selection becomes (-1, -1) and cell 0 reports state 0.
TEST_F (SegmentedButtonTest, PressingTheSelectedCellDeselectsOnlyWhenAllowed)
{
    click (radio, cellCentre (0));
    EXPECT_EQ (radio.getSelected(), std::make_pair (0, 0)) << "deselecting not allowed";

    radio.allowDeselect = true;
    click (radio, cellCentre (0));
    EXPECT_EQ (radio.getSelected(), std::make_pair (-1, -1));
    EXPECT_TRUE (log.entries.contains ("state0:0,0"));
}

TEST_F (SegmentedButtonTest, ReleaseOutsideBelongsToTheCellWhereThePressStarted)
{
    const auto down = cellCentre (0);
    // The release is sent far outside the component, with the down position kept in cell 0. The
    // last log entry must still name cell 0.
    radio.mouseDown (mouseAt (radio, down, down));
    radio.mouseUp (mouseAt (radio, { 400.0f, -50.0f }, down));

    EXPECT_EQ (log.entries[log.entries.size() - 1], "release:0,0");
}

TEST_F (SegmentedButtonTest, HoverIsReportedOncePerCellChange)
{
    // Cells are 30 pixels wide: x = 2..20 stay in cell 0, 31..59 fall in cell 1, and 61..80 fall
    // in cell 2. So only three hover entries appear, and leaving reports (-1, -1).
    radio.mouseEnter (mouseAt (radio, { 2.0f, 5.0f }));

    for (float x : { 5.0f, 10.0f, 20.0f, 31.0f, 40.0f, 59.0f, 61.0f, 80.0f })
        radio.mouseMove (mouseAt (radio, { x, 5.0f }));

    radio.mouseExit (mouseAt (radio, { 95.0f, 5.0f }));

    EXPECT_EQ (log.entries, juce::StringArray ({ "hover:0,0", "hover:1,0", "hover:2,0", "leave:-1,-1" }));
}

TEST_F (SegmentedButtonTest, TooltipFollowsTheCellUnderTheMouse)
{
    radio.tooltipProvider = [] (int c, int r) { return "cell " + juce::String (c) + "," + juce::String (r); };

    radio.mouseMove (mouseAt (radio, cellCentre (2)));
    EXPECT_EQ (radio.getTooltip(), "cell 2,0");

    radio.mouseMove (mouseAt (radio, cellCentre (0)));
    EXPECT_EQ (radio.getTooltip(), "cell 0,0");
}

struct PointCase
{
    juce::Point<int> point;
    std::pair<int, int> cell;
};

std::ostream& operator<< (std::ostream& os, const PointCase& c) { return os << "(" << c.point.x << ", " << c.point.y << ")"; }

class SegmentedHitTest : public testing::TestWithParam<PointCase>
{
};

// A 90 x 40 grid of 3 x 2 cells has 30 x 20 cells. So (29, 19) is still cell (0, 0) and (30, 20)
// is cell (1, 1). Points outside the grid clamp to the nearest edge cell.
TEST_P (SegmentedHitTest, PositionsMapToCellsAndClampAtTheEdges)
{
    ContiguousTextButton grid (3, 2, labels (6), 4.0f);
    grid.setSize (90, 40);

    EXPECT_EQ (grid.getBtnIndexFromPoint (GetParam().point), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P (Points, SegmentedHitTest,
                          testing::Values (PointCase { { 0, 0 }, { 0, 0 } },
                                           PointCase { { 29, 19 }, { 0, 0 } },
                                           PointCase { { 30, 20 }, { 1, 1 } },
                                           PointCase { { 89, 39 }, { 2, 1 } },
                                           PointCase { { 250, 10 }, { 2, 0 } },   // beyond the right edge
                                           PointCase { { 45, 400 }, { 1, 1 } },   // below the bottom
                                           PointCase { { -20, -5 }, { 0, 0 } })); // left of and above

// On the two-cell momentary button, x = 45 falls in cell 1 (30..59). Unlike the radio, the state
// callback reports 0, and the cell stays at 0 after the click.
TEST (SegmentedMomentaryButton, KeepsItsStateAndReportsIt)
{
    ContiguousTextButton button (2, 1, labels (2), 4.0f);
    button.setSize (60, 20);
    CallbackLog log (button);

    click (button, { 45.0f, 10.0f });

    EXPECT_EQ (log.entries, juce::StringArray ({ "press:1,0", "state0:1,0", "click:1,0", "release:1,0" }));
    EXPECT_EQ (button.getState (1, 0), 0);
}

// The first call changes cell (1, 0) silently, as the later getState shows. Only the call with
// true reaches onStateChange.
TEST (SegmentedSetState, NotifiesOnlyWhenAsked)
{
    ContiguousTextButton button (2, 1, labels (2), 4.0f);
    CallbackLog log (button);

    button.setState (1, 0, 1, false);
    button.setState (0, 0, 1, true);

    EXPECT_EQ (log.entries, juce::StringArray ({ "state1:0,0" }));
    EXPECT_EQ (button.getState (1, 0), 1);
}

TEST (SegmentedSVGRadio, DrawsTheSelectedIconInTheOnColourFittedToItsCell)
{
    // A 10 x 10 square path is serialised and used as the icon data for both cells.
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    juce::MemoryOutputStream data;
    square.writePathToStream (data);

    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const auto size = (int) data.getDataSize();
    ContiguousSVGRadioButton button (2, 1, { { bytes, size, 0.5f, 0.0f, 0.0f }, { bytes, size, 0.5f, 0.0f, 0.0f } },
                                     1, 0, 4.0f, true,
                                     ContiguousSVGRadioButton::DrawProp (juce::Colours::transparentBlack, juce::Colours::red));
    button.setSize (80, 40);

    // Each 40 x 40 cell fits its icon at scale 0.5, so the squares span 10..30 and 50..70. That
    // puts (20, 5) above the first square, (45, 20) between the two, and (51, 11) just inside the
    // second. The second cell is drawn red and the first white.
    const auto image = snapshot (button);

    // Scale 0.5 of a 40-pixel fit: a 20 x 20 square centred in each cell.
    EXPECT_TRUE (closeTo (image.getPixelAt (20, 20), juce::Colours::white));
    EXPECT_TRUE (closeTo (image.getPixelAt (60, 20), juce::Colours::red));
    EXPECT_FALSE (isInked (image, 20, 5));
    EXPECT_FALSE (isInked (image, 45, 20));
    EXPECT_TRUE (isInked (image, 51, 11));
}

TEST (UpDownButtons, DispatchesRowsToUpAndDown)
{
    UpDownButtons buttons (2.0f);
    buttons.setSize (20, 40);
    juce::StringArray calls;
    buttons.onUp = [&] { calls.add ("up"); };
    buttons.onDown = [&] { calls.add ("down"); };

    // On a 20 x 40 control, y = 5 lies in the upper half and y = 35 in the lower half.
    click (buttons, { 10.0f, 5.0f });
    click (buttons, { 10.0f, 35.0f });

    EXPECT_EQ (calls, juce::StringArray ({ "up", "down" }));
}
} // namespace
