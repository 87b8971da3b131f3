/*
 * Lays out a grid of cells that share one outline, rounding corners only on the block's outside,
 * and leaves the filling of each cell to a subclass's drawSubButton. The mouse handlers map a
 * pixel to a cell by scaling it against the component's size. They keep hoveredCell, mouseOver and
 * mousePressed for painting, and on a press they fire onPress, onStateChange and onClick in that
 * order. Per-cell states and enabled flags live in flat vectors indexed col + row * numColumns.
 * The radio subclass rewrites every state on each selection. The text, icon and up/down subclasses
 * differ in how they paint a cell.
 */
#include "ContiguousButtons.h"

#include <cmath>

namespace
{
// The handle length as a fraction of the radius: with r = 5 the handles reach 2.76 along the
// edges, which gives a curve close to a quarter circle.
constexpr float kappa = 0.5522848f; // cubic approximation of a quarter circle

// Outline of one cell in cell coordinates; only corners on the block's outside are rounded.
juce::Path makeCellShape (float w, float h, float r, bool roundTL, bool roundTR, bool roundBR, bool roundBL)
{
    const auto k = r * kappa;
    juce::Path p;

    // The outline starts r in from the left on the top edge and runs clockwise. A square corner
    // goes out to the cell's corner and back r along the next edge, so each straight edge begins
    // and ends r from a corner either way.
    p.startNewSubPath (r, 0.0f);
    p.lineTo (w - r, 0.0f);

    // A rounded corner is a Bezier from (w - r, 0) to (w, r) whose two handles lie along the
    // edges, k from each end.
    if (roundTR)
        p.cubicTo ((w - r) + k, 0.0f, w, r - k, w, r);
    else
    {
        p.lineTo (w, 0.0f);
        p.lineTo (w, r);
    }

    p.lineTo (w, h - r);

    if (roundBR)
        p.cubicTo (w, (h - r) + k, (w - r) + k, h, w - r, h);
    else
    {
        p.lineTo (w, h);
        p.lineTo (w - r, h);
    }

    p.lineTo (r, h);

    if (roundBL)
        p.cubicTo (r - k, h, 0.0f, (h - r) + k, 0.0f, h - r);
    else
    {
        p.lineTo (0.0f, h);
        p.lineTo (0.0f, h - r);
    }

    p.lineTo (0.0f, r);

    if (roundTL)
        p.cubicTo (0.0f, r - k, r - k, 0.0f, r, 0.0f);
    else
    {
        p.lineTo (0.0f, 0.0f);
        p.lineTo (r, 0.0f);
    }

    p.closeSubPath();
    return p;
}

// Sizes the hidden probe button to the cell so the look-and-feel picks a font from the cell's
// height. Sizes are truncated to whole pixels, so a cell 33.7 high asks for 33.
juce::Font cellFont (juce::LookAndFeel& lf, juce::TextButton& probe, const juce::Rectangle<float>& cellArea)
{
    probe.setSize ((int) cellArea.getWidth(), (int) cellArea.getHeight());
    return lf.getTextButtonFont (probe, (int) cellArea.getHeight());
}
} // namespace

//==============================================================================
ConitguousButton::ConitguousButton (bool toggle, int cols, int rows, float radius)
    : toggleMode (toggle),
      numColumns (cols),
      numRows (rows),
      cornerRadius (radius),
      states ((size_t) (cols * rows), 0),
      enabled ((size_t) (cols * rows), true)
{
}

juce::String ConitguousButton::getTooltipString (int col, int row)
{
    // Returns an empty string when no provider is set.
    return tooltipProvider ? tooltipProvider (col, row) : juce::String();
}

std::pair<int, int> ConitguousButton::getBtnIndexFromPoint (const juce::Point<int>& p)
{
    // Width and height are held at 1 or more, so a zero-sized component never divides by zero.
    const auto w = (float) juce::jmax (1, getWidth());
    const auto h = (float) juce::jmax (1, getHeight());
    // The position is scaled to cells and clamped into the grid. With width 300 and 3 columns, x =
    // 150 gives 1.5, truncated to column 1, and x = 310 would give 3, clamped to 2.
    const auto col = juce::jlimit (0, numColumns - 1, (int) ((float) p.x / w * (float) numColumns));
    const auto row = juce::jlimit (0, numRows - 1, (int) ((float) p.y / h * (float) numRows));
    return { col, row };
}

void ConitguousButton::setState (int col, int row, int state, bool notify)
{
    // col and row must lie inside the grid, because the index is not checked.
    auto& s = states[(size_t) index (col, row)];
    const bool changed = s != state;
    s = state;

    // onStateChange fires whenever notify is set, even when the state is unchanged; only a real
    // change repaints.
    if (notify && onStateChange)
        onStateChange (state, col, row);

    if (changed)
        repaint();
}

// Only the enabled flags change and the states are kept, so a re-enabled toggle cell shows its
// earlier state.
void ConitguousButton::activateAll()
{
    std::fill (enabled.begin(), enabled.end(), true);
    repaint();
}

void ConitguousButton::deactivateAll()
{
    std::fill (enabled.begin(), enabled.end(), false);
    repaint();
}

void ConitguousButton::paint (juce::Graphics& g)
{
    // Cell sizes are fractional so the cells tile the whole component: at width 100 with 3
    // columns, cells are 33.33 wide at x = 0, 33.33 and 66.67.
    const auto cellW = (float) getWidth() / (float) numColumns;
    const auto cellH = (float) getHeight() / (float) numRows;
    const auto r = cornerRadius;

    for (int row = 0; row < numRows; ++row)
    {
        for (int col = 0; col < numColumns; ++col)
        {
            // Corners are rounded only where a cell lies on the block's edge. In a 3x1 grid, only
            // the left cell's left corners and the right cell's right corners are round; a 1x1
            // grid rounds all four.
            const bool top = row == 0, bottom = row == numRows - 1;
            const bool left = col == 0, right = col == numColumns - 1;

            auto shape = makeCellShape (cellW, cellH, r, top && left, top && right, bottom && right, bottom && left);
            // Each shape is built at the origin and then moved into place, so makeCellShape never
            // needs the cell's position.
            shape.applyTransform (juce::AffineTransform::translation ((float) col * cellW, (float) row * cellH));

            // The hover and press flags belong to the whole component, so they are passed on only
            // to the cell under hoveredCell.
            const bool isThisCell = hoveredCell == std::make_pair (col, row);
            const auto i = (size_t) index (col, row);

            drawSubButton (states[i], enabled[i], mouseOver && isThisCell, mousePressed && isThisCell, col, row, g,
                           shape, { (float) col * cellW, (float) row * cellH, cellW, cellH });
        }
    }
}

void ConitguousButton::mouseEnter (const juce::MouseEvent& e)
{
    hoveredCell = getBtnIndexFromPoint (e.getPosition());
    mouseOver = true;
    repaint();

    // Enter reports the entered cell at once; mouseMove later reports only when the cell changes.
    if (onHover)
        onHover (true, hoveredCell.first, hoveredCell.second);
}

void ConitguousButton::mouseMove (const juce::MouseEvent& e)
{
    const auto cell = getBtnIndexFromPoint (e.getPosition());

    // Report cell changes only, not every move inside a cell.
    if (cell != hoveredCell && onHover)
        onHover (true, cell.first, cell.second);

    hoveredCell = cell;
    // The tooltip is reset on every move so it names the cell now under the pointer.
    setTooltip (getTooltipString (cell.first, cell.second));
    mouseOver = true;
    repaint();
}

void ConitguousButton::mouseExit (const juce::MouseEvent&)
{
    // hoveredCell keeps the last cell, so it is mouseOver going false that stops paint from
    // highlighting it. Listeners get (-1, -1) to mean outside.
    mouseOver = false;
    repaint();

    if (onHover)
        onHover (false, -1, -1);
}

// The order is fixed: onPress, then onStateChange with the state the caller has already updated,
// then onClick. onStateChange fires on every press, including momentary cells whose state stays 0.
void ConitguousButton::notifyPress (int col, int row)
{
    if (onPress)
        onPress (col, row);

    if (onStateChange)
        onStateChange (states[(size_t) index (col, row)], col, row);

    if (onClick)
        onClick (col, row);
}

void ConitguousButton::mouseDown (const juce::MouseEvent& e)
{
    hoveredCell = getBtnIndexFromPoint (e.getPosition());
    mousePressed = true;

    const auto [col, row] = hoveredCell;
    const auto i = (size_t) index (col, row);

    // A disabled cell still records the hovered cell and the pressed flag, but it gets no toggle,
    // no repaint and no callbacks.
    if (! enabled[i])
        return;

    // Toggle mode flips between 0 and 1, so a cell at 1 becomes 0; momentary cells keep their
    // state.
    if (toggleMode)
        states[i] = 1 - states[i];

    repaint();
    notifyPress (col, row);
}

void ConitguousButton::mouseUp (const juce::MouseEvent& e)
{
    // The release belongs to the cell where the press started, wherever the mouse is now.
    const auto [col, row] = getBtnIndexFromPoint (e.getMouseDownPosition());

    // Cleared even for a disabled cell, so that no cell keeps drawing as pressed.
    mousePressed = false;

    // The enabled check also uses the cell where the press began. Releasing over a disabled cell
    // after pressing an enabled one therefore still reports onRelease, and no state changes on
    // release.
    if (! enabled[(size_t) index (col, row)])
        return;

    repaint();

    if (onRelease)
        onRelease (col, row);
}

//==============================================================================
ContiguousRadioButton::ContiguousRadioButton (int cols, int rows, int selectedCol, int selectedRow, float radius,
                                              bool deselect)
    : ConitguousButton (true, cols, rows, radius), allowDeselect (deselect)
{
    // An initial selection outside the grid, such as (-1, -1), starts with no cell selected.
    if (juce::isPositiveAndBelow (selectedCol, cols) && juce::isPositiveAndBelow (selectedRow, rows))
        states[(size_t) index (selectedCol, selectedRow)] = 1;
}

void ContiguousRadioButton::select (int col, int row, bool)
{
    DBG ("select : " << col << "," << row);

    // Every other cell is cleared and the target is set. With allowDeselect, selecting the cell
    // already set clears it too, leaving none selected. No callback fires here; mouseDown notifies
    // after it.
    const auto target = (size_t) index (col, row);

    for (size_t i = 0; i < states.size(); ++i)
    {
        if (i != target)
            states[i] = 0;
        else
            states[i] = allowDeselect ? 1 - states[i] : 1;
    }

    repaint();
}

std::pair<int, int> ContiguousRadioButton::getSelected() const
{
    for (int row = 0; row < numRows; ++row)
        for (int col = 0; col < numColumns; ++col)
            if (states[(size_t) index (col, row)] == 1)
                return { col, row };

    return { -1, -1 };
}

// Replaces the base press handling: the selection goes through select instead of the toggle flip,
// and onStateChange then reports the target's new state.
void ContiguousRadioButton::mouseDown (const juce::MouseEvent& e)
{
    hoveredCell = getBtnIndexFromPoint (e.getPosition());
    mousePressed = true;

    const auto [col, row] = hoveredCell;

    if (! enabled[(size_t) index (col, row)])
        return;

    select (col, row, true);
    notifyPress (col, row);
    repaint();
}

//==============================================================================
ContiguousTextRadioButton::ContiguousTextRadioButton (int cols, int rows, std::vector<juce::String> newLabels,
                                                      int selectedCol, int selectedRow, float radius, bool deselect)
    : ContiguousRadioButton (cols, rows, selectedCol, selectedRow, radius, deselect), labels (std::move (newLabels))
{
    // Labels are padded with empty strings or cut to one per cell, so indexing by cell stays
    // inside the vector.
    labels.resize ((size_t) (cols * rows));
}

void ContiguousTextRadioButton::drawSubButton (int state, bool isEnabled, bool, bool, int col, int row,
                                               juce::Graphics& g, const juce::Path& cellShape,
                                               const juce::Rectangle<float>& cellArea)
{
    if (! isEnabled)
        return;

    auto& lf = getLookAndFeel();
    // The saved state confines the clip to this cell's outline and restores it on return, so no
    // cell paints over a neighbour.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (cellShape);

    // State 0 uses the button colour; any other state uses the "on" colour.
    g.setColour (lf.findColour (state != 0 ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillPath (cellShape);

    g.setColour (juce::Colours::white);
    g.setFont (cellFont (lf, fontProbe, cellArea));
    g.drawText (labels[(size_t) index (col, row)], cellArea, juce::Justification::centred, true);
}

//==============================================================================
ContiguousSVGRadioButton::ContiguousSVGRadioButton (int cols, int rows, std::vector<SVGSet> newSets, int selectedCol,
                                                    int selectedRow, float radius, bool fit, const DrawProp& prop)
    : ContiguousRadioButton (cols, rows, selectedCol, selectedRow, radius, false),
      sets (std::move (newSets)),
      fitToCell (fit),
      drawProp (prop)
{
    // One drawable is made per icon set, in set order, so drawables[i] matches sets[i]. Cells past
    // the last set draw nothing.
    for (const auto& set : sets)
    {
        juce::Path path;
        path.loadPathFromData (set.data, (size_t) set.size);

        auto drawable = std::make_unique<juce::DrawablePath>();
        drawable->setPath (path);
        drawable->setFill (drawProp.onForeground);
        drawables.push_back (std::move (drawable));
    }
}

void ContiguousSVGRadioButton::drawSubButton (int state, bool, bool, bool, int col, int row, juce::Graphics& g,
                                              const juce::Path& cellShape, const juce::Rectangle<float>& cellArea)
{
    const auto i = (size_t) index (col, row);

    if (i >= sets.size())
        return;

    const auto& set = sets[i];
    auto& drawable = *drawables[i];
    const bool on = state == 1;

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (cellShape);
    // Moving the origin to the cell's corner plus the set's offset lets the icon transform below
    // work in cell coordinates; the offset applies in fit mode too.
    g.addTransform (juce::AffineTransform::translation (cellArea.getX() + set.offsetX, cellArea.getY() + set.offsetY));

    g.setColour (on ? drawProp.onBackground : drawProp.offBackground);
    // fillAll covers the clip, which is this cell's outline, with the on or off background.
    g.fillAll();

    // The drawable's fill is reset before every draw, so one drawable serves both states.
    drawable.setFill (on ? drawProp.onForeground : drawProp.offForeground);

    auto transform = juce::AffineTransform::scale (set.scale);

    // In fit mode the icon's bounds are moved to the origin, scaled by the smaller of the two size
    // ratios times set.scale, and centred. A 24x24 icon in a 60x30 cell gives s = min(2.5, 1.25) =
    // 1.25; at scale 1 it becomes 30x30 and sits 15 in from the left.
    if (fitToCell)
    {
        const auto b = drawable.getDrawableBounds();

        // Empty bounds would divide by zero, so such an icon keeps the plain set.scale transform.
        if (! b.isEmpty())
        {
            const auto s = juce::jmin (cellArea.getWidth() / b.getWidth(), cellArea.getHeight() / b.getHeight());
            const auto k = set.scale * s;
            transform = juce::AffineTransform::translation (-b.getX(), -b.getY())
                            .scaled (k)
                            .translated (cellArea.getWidth() / 2.0f - b.getWidth() * k / 2.0f,
                                         cellArea.getHeight() / 2.0f - b.getHeight() * k / 2.0f);
        }
    }

    drawable.draw (g, 1.0f, transform);
}

//==============================================================================
ContiguousTextButton::ContiguousTextButton (int cols, int rows, std::vector<juce::String> newLabels, float radius)
    : ConitguousButton (false, cols, rows, radius), labels (std::move (newLabels))
{
    labels.resize ((size_t) (cols * rows));
}

void ContiguousTextButton::drawSubButton (int, bool isEnabled, bool hovered, bool, int col, int row,
                                          juce::Graphics& g, const juce::Path& cellShape,
                                          const juce::Rectangle<float>& cellArea)
{
    auto& lf = getLookAndFeel();
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (cellShape);

    auto background = lf.findColour (juce::TextButton::buttonColourId);

    // Hover brightens only enabled cells; a disabled cell draws its text as a lighter shade of the
    // plain background.
    if (isEnabled && hovered)
        background = background.brighter (0.1f);

    g.setColour (background);
    g.fillPath (cellShape);

    g.setColour (isEnabled ? juce::Colours::white : background.brighter (0.4f));
    g.setFont (cellFont (lf, fontProbe, cellArea));
    g.drawText (labels[(size_t) index (col, row)], cellArea, juce::Justification::centred, true);
}

//==============================================================================
const juce::Colour UpDownButtons::pressedColour { (juce::uint8) 45, (juce::uint8) 178, (juce::uint8) 214 };

UpDownButtons::UpDownButtons (float newInset)
    : ConitguousButton (false, 1, 2, 5.0f), inset (newInset)
{
    // A momentary one-column, two-row grid with radius 5. onClick is the last callback of a press,
    // and it maps row 0 to onUp and row 1 to onDown.
    onClick = [this] (int, int row)
    {
        if (row == 0 && onUp)
            onUp();
        else if (row == 1 && onDown)
            onDown();
    };
}

void UpDownButtons::drawSubButton (int, bool, bool, bool pressed, int, int row, juce::Graphics& g,
                                   const juce::Path& cellShape, const juce::Rectangle<float>& cellArea)
{
    // The triangle is equilateral inside a square whose side is the smaller cell dimension minus
    // the inset. Its height is side * sqrt(3) / 2, so side 20 gives about 17.3. The up triangle
    // stands on the square's bottom edge; the down triangle hangs from its top edge.
    const auto side = juce::jmin (cellArea.getWidth(), cellArea.getHeight()) - inset;
    const auto square = juce::Rectangle<float> (side, side).withCentre (cellArea.getCentre());
    const auto x = square.getX(), y = square.getY();
    const auto h = side / 2.0f * std::sqrt (3.0f);

    juce::Path triangle;

    if (row == 0)
        triangle.addTriangle (x + side / 2.0f, y + side - h, x + side, y + side, x, y + side);
    else
        triangle.addTriangle (x, y, x + side, y, x + side / 2.0f, y + h);

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (cellShape);
    // pressed is true only for the cell under hoveredCell while the mouse is down.
    g.setColour (pressed ? pressedColour : juce::Colours::lightgrey);
    g.fillPath (triangle);
}
